/*
 * Derives which commands are enabled, and the status and tab flags, from one snapshot of the
 * editor's state. Update writes flags into fEnabled by object name in a fixed order: commands that
 * are always available, then page-dependent ones, selection moves, audio, zoom and project
 * closing, and then UpdateSearchTab. A busy snapshot finally switches off every busyCommands name
 * over anything set before. statusText formats the message entry and argument that Update chose,
 * so Update must run first.
 */
#include "ui/commandstate.h"

#include "persist/messagetable.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Named once because it appears in busyCommands, in the page-dependent list, and in the later
// override.
const QString kSave = QStringLiteral("actSaveProject");

} // namespace

const QStringList &TCommandState::busyCommands()
{
    // Besides the page and project commands, everything that replaces or
    // renames the magazine or ends the program: events run during the work.
    static const QStringList names{
        QStringLiteral("btnAddImages"),     QStringLiteral("btnSelAddWay"),
        QStringLiteral("actAddImageFiles"), QStringLiteral("actAddImageFolder"),
        QStringLiteral("actAddPDF"),        QStringLiteral("actLoadProject"),
        QStringLiteral("actConfig"),        kSave,
        QStringLiteral("actSaveProjectAs"), QStringLiteral("actImportProject"),
        QStringLiteral("actExportProject"), QStringLiteral("actBuild"),
        QStringLiteral("actPreview"),       QStringLiteral("actClear"),
        QStringLiteral("actSelectAll"),     QStringLiteral("actRemove"),
        QStringLiteral("actMoveup"),        QStringLiteral("actMovedown"),
        QStringLiteral("actMovefirst"),     QStringLiteral("actMovelast"),
        QStringLiteral("actRenameProject"), QStringLiteral("actCloseProject"),
        QStringLiteral("actExit"),
    };
    return names;
}

int TCommandState::LowestSelectedIndex(const QList<int> &rows)
{
    // -1 for no selection; the order of the rows does not matter.
    return rows.isEmpty() ? -1 : *std::min_element(rows.begin(), rows.end());
}

int TCommandState::HighestSelectedIndex(const QList<int> &rows)
{
    return rows.isEmpty() ? -1 : *std::max_element(rows.begin(), rows.end());
}

// A later call for the same name overrides an earlier one.
void TCommandState::set(const QStringList &names, bool value)
{
    for (const QString &name : names)
        fEnabled[name] = value;
}

void TCommandState::Update(const TCommandInput &input)
{
    const int pages = input.pageCount;
    // With no pages the selection counts as empty, even if rows are still listed.
    const int selected = pages > 0 ? int(input.selectedRows.size()) : 0;
    const QStringList moves{QStringLiteral("actMoveup"), QStringLiteral("actMovefirst"),
                            QStringLiteral("actMovedown"), QStringLiteral("actMovelast")};
    const QStringList audio{QStringLiteral("actSelectAudio"), QStringLiteral("actClearAudio")};

    set({QStringLiteral("btnAddImages"), QStringLiteral("btnSelAddWay"),
         QStringLiteral("actAddImageFiles"), QStringLiteral("actAddImageFolder"),
         QStringLiteral("actAddPDF"), QStringLiteral("actLoadProject"),
         QStringLiteral("actImportProject"), QStringLiteral("actConfig"),
         QStringLiteral("actSaveProjectAs"), QStringLiteral("actRenameProject"),
         QStringLiteral("actExit"), QStringLiteral("actHelp"), QStringLiteral("actContact"),
         QStringLiteral("actAbout"), QStringLiteral("actOpenRoot"), QStringLiteral("actSetGsPath"),
         QStringLiteral("actSetAndroidSdk"), QStringLiteral("actCloseConfig")},
        true);
    set({kSave, QStringLiteral("actExportProject"), QStringLiteral("actBuild"),
         QStringLiteral("actPreview"), QStringLiteral("actClear"), QStringLiteral("actSelectAll")},
        pages > 0);
    // Overrides the value just set: Save also needs unsaved changes.
    fEnabled[kSave] = pages > 0 && input.modified;

    if (selected == 0) {
        set(moves, false);
        fEnabled[QStringLiteral("actRemove")] = false;
        fObjectTools = false;
        fPositionEditors = false;
        // Message entry 102 takes the page count as its argument.
        fStatusEntry = 102;
        fStatusArgument = pages;
    } else {
        const int lo = LowestSelectedIndex(input.selectedRows);
        const int hi = HighestSelectedIndex(input.selectedRows);
        fEnabled[QStringLiteral("actRemove")] = true;
        set({QStringLiteral("actMoveup"), QStringLiteral("actMovefirst")}, lo > 0);
        set({QStringLiteral("actMovedown"), QStringLiteral("actMovelast")}, hi < pages - 1);
        fObjectTools = true;
        // The position editors also need objects selected on the page.
        fPositionEditors = input.selectedObjects > 0;
        if (selected == 1) {
            fStatusEntry = 104;
            // One selected page shows its image path; several show their count through entry 103.
            fStatusArgument = input.currentImagePath;
        } else {
            fStatusEntry = 103;
            fStatusArgument = selected;
        }
    }
    // Audio is read-only exactly when there are no pages.
    fAudioReadOnly = pages == 0;
    set(audio, !fAudioReadOnly);

    set({QStringLiteral("actFitWidth"), QStringLiteral("actFitHeight"),
         QStringLiteral("actReduction"), QStringLiteral("actZoomin"), QStringLiteral("btnCropZoom"),
         QStringLiteral("btnHand")},
        true);
    fEnabled[QStringLiteral("actZoomout")] = input.zoom > 0;
    // Anything to discard: pages, or a binding to a project file.
    fEnabled[QStringLiteral("actCloseProject")] =
        pages > 0 || !input.projectPath.trimmed().isEmpty();
    const QString audioPath = input.audioText.trimmed();
    // isFile is false for a folder or a missing path, so only an existing file can be run.
    fEnabled[QStringLiteral("actRunAudio")] = !audioPath.isEmpty() && QFileInfo(audioPath).isFile();
    UpdateSearchTab(input, selected);

    // Last, so it wins over every setting above; commands outside the list, such as zoom and help,
    // stay as set.
    if (input.busy)
        set(busyCommands(), false);
}

void TCommandState::UpdateSearchTab(const TCommandInput &input, int selected)
{
    // Reset first, so on the cover tab the page view stays hidden and fSearchTabVisible keeps its
    // earlier value.
    fShowPageView = false;
    if (input.coverTabActive)
        return;
    // The suffix is compared in lower case, so "BOOK.PDF" counts.
    fSearchTabVisible =
        input.pageCount > 0 && selected > 0 && input.currentResourceType == 0 &&
        QFileInfo(input.currentResourceFile).suffix().toLower() == QLatin1String("pdf");
    // Off the cover tab, exactly one of the search tab and the page view is shown.
    fShowPageView = !fSearchTabVisible;
}

QString TCommandState::statusText() const
{
    return FormatMessage(fStatusEntry, {fStatusArgument});
}
