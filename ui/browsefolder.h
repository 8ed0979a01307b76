#pragma once

#include <QString>

class QWidget;

// Asks for a folder. The folder returned by the previous call in this run is
// preselected; without one, a non-empty root folder is where the dialog
// starts. True when a folder was chosen: folder then holds its path,
// otherwise it is empty and the next call preselects nothing.
bool BrowseForFolder(QWidget *parent, const QString &title, const QString &root, QString &folder);
