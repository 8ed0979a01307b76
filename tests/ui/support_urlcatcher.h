#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Takes the addresses the program hands to the desktop, in place of the
// desktop's own handler (QDesktopServices::setUrlHandler with "open").
class TUrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};
