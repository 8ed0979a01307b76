/*
 * Shows a folders-only file dialog that starts at the folder chosen last in this run, or else at
 * the given root, and returns the choice through folder.
 */
#include "ui/browsefolder.h"

#include <QFileDialog>

namespace {
// Shared by every caller for the whole run.
QString gLastFolder;
} // namespace

bool BrowseForFolder(QWidget *parent, const QString &title, const QString &root, QString &folder)
{
    // Cleared first, so a cancelled dialog leaves it empty.
    folder.clear();
    QFileDialog dialog(parent, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setObjectName(QStringLiteral("dlgBrowseForFolder"));
    if (!gLastFolder.isEmpty())
        dialog.setDirectory(gLastFolder);
    else if (!root.isEmpty())
        dialog.setDirectory(root);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        folder = dialog.selectedFiles().constFirst();
    // Stored even when empty, so a cancel makes the next call start from its root again.
    gLastFolder = folder;
    return !folder.isEmpty();
}
