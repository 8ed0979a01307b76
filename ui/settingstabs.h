#pragma once

#include "model/customcontent.h"

#include <QWidget>

class QAction;
class QToolButton;

// The "Cover setting" tab: the magazine's cover, author, blog, contact,
// reader strings and custom properties, and its close button. Holds the
// custom key/value list the program keeps between runs.
class TSettingsTabs : public QWidget
{
    Q_OBJECT

public:
    explicit TSettingsTabs(QWidget *parent = nullptr);

    // The close button runs the action.
    void setCloseAction(QAction *closeConfig);

    // Shows the settings object in the tabs; with readCustomFile the custom
    // list is read from the custom-properties file first.
    void ShowCoverSettings(bool readCustomFile);
    // Refills the reader-string lists from the settings object.
    void ShowReaderStrings();

    // A copy of the custom list, top to bottom.
    TCustomContent GetCustomContent() const { return fCustomContent; }
    void setCustomContent(const TCustomContent &content);

signals:
    // The custom list changed: the command state may follow.
    void customContentChanged();

private:
    TCustomContent fCustomContent;
    QToolButton *fClose;
};
