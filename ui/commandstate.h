#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the enabled state of the window's commands depends on: the page list,
// the preview, the page-audio box, the project binding and the busy state.
struct TCommandInput
{
    int pageCount = 0;
    // Rows of the selected pages, in any order.
    QList<int> selectedRows;
    // The picture file of the current page, its resourceType and resourceFile.
    QString currentImagePath;
    int currentResourceType = 0;
    QString currentResourceFile;
    // Objects selected in the preview.
    int selectedObjects = 0;
    // Zoom of the preview in percent.
    int zoom = 100;
    QString audioText;
    QString projectPath;
    // The magazine differs from its project file.
    bool modified = false;
    // A page import or a project load is running.
    bool busy = false;
    // The settings view ("Cover setting") is the active tab.
    bool coverTabActive = false;
};

// Derives the enabled and visible state of the main window's commands and
// panels from a TCommandInput. Keys are the objectNames of the actions and
// controls, so the window applies the result by name and a test reads it
// without a screen.
class TCommandState
{
public:
    void Update(const TCommandInput &input);

    // False for names the rules do not mention.
    bool enabled(const QString &name) const { return fEnabled.value(name, false); }
    const QHash<QString, bool> &enabledStates() const { return fEnabled; }

    bool audioReadOnly() const { return fAudioReadOnly; }
    bool objectToolsEnabled() const { return fObjectTools; }
    bool positionEditorsEnabled() const { return fPositionEditors; }
    bool searchTabVisible() const { return fSearchTabVisible; }
    // The page view must become the active tab because the search tab hid.
    bool showPageView() const { return fShowPageView; }
    // The message-table entry of the status text and its argument.
    int statusEntry() const { return fStatusEntry; }
    const QVariant &statusArgument() const { return fStatusArgument; }
    QString statusText() const;
    // The magazine has changes to save: the enabled state of "Save".
    bool hasUnsavedChanges() const { return enabled(QStringLiteral("actSaveProject")); }

    static int LowestSelectedIndex(const QList<int> &rows);
    static int HighestSelectedIndex(const QList<int> &rows);

    // Commands that the busy state disables and that no refresh enables
    // again while it lasts.
    static const QStringList &busyCommands();

private:
    void UpdateSearchTab(const TCommandInput &input, int selected);
    void set(const QStringList &names, bool value);

    QHash<QString, bool> fEnabled;
    bool fAudioReadOnly = true;
    bool fObjectTools = false;
    bool fPositionEditors = false;
    bool fSearchTabVisible = false;
    bool fShowPageView = false;
    int fStatusEntry = 102;
    QVariant fStatusArgument = 0;
};
