#pragma once

class QWidget;

// Applies the window's own language file (see LoadFormLanguage). A caption
// given to a page of a tab control also becomes the text of its tab.
void LoadWindowLanguage(QWidget *form);
