#pragma once

#include <QIcon>
#include <QPixmap>

// The tool bar's pictures. The desktop's icon theme supplies them where it
// has one; otherwise the program draws its own.
enum TGlyph
{
    gl_AddImages,
    gl_DropDown,
    gl_AddPdf,
    gl_Load,
    gl_Save,
    gl_Settings,
    gl_Build,
    gl_Help
};

QIcon GlyphIcon(TGlyph glyph);
// The program's own drawing of the glyph, never the theme's.
QPixmap DrawGlyph(TGlyph glyph, int size);

// The program's picture: an open magazine.
QPixmap ProgramPicture(int size);
QIcon ProgramIcon();

// The small picture beside a dialog's hint.
QPixmap HintGlyph(int size);
