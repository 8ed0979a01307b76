// What ShellOpen hands to the desktop, caught by URL handlers instead of
// starting a browser.
#include "toolchain/folders.h"
#include "toolchain/shellopen.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// Receives every URL that QDesktopServices routes to it and records them in order. Tests can then
// read what would have been opened.
class TUrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

class TestShellOpen : public QObject
{
    Q_OBJECT

private:
    TUrlCatcher fCatcher;

private slots:
    void initTestCase()
    {
        // Each scheme is sent to the catcher's "open" slot instead of the desktop.
        for (const char *scheme : {"https", "mailto", "file"})
            QDesktopServices::setUrlHandler(scheme, &fCatcher, "open");
    }

    void cleanupTestCase()
    {
        // The handlers are removed before the catcher object is destroyed.
        for (const char *scheme : {"https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // Emptied before each test, so the list holds only that test's URLs.
    void init() { fCatcher.urls.clear(); }

    void targets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("web address")
            << "https://example.org/help?a=1" << QUrl("https://example.org/help?a=1");
        // Blanks around the target are trimmed before the URL is built.
        QTest::newRow("blanks around")
            << "  mailto:someone@example.org " << QUrl("mailto:someone@example.org");
        QTest::newRow("absolute folder") << "/tmp" << QUrl::fromLocalFile("/tmp");
        // A relative path is resolved against the program folder, not the current folder.
        QTest::newRow("relative to program folder")
            << "Help/index.html"
            << QUrl::fromLocalFile(QDir(GetProgramFolder()).absoluteFilePath("Help/index.html"));
    }

    void targets()
    {
        QFETCH(QString, target);
        QFETCH(QUrl, url);
        QVERIFY(ShellOpen(target));
        QCOMPARE(fCatcher.urls, QList<QUrl>{url});
    }

    void emptyTargetOpensNothing()
    {
        // A target of only blanks counts as empty. ShellOpen returns false and opens nothing.
        QVERIFY(!ShellOpen("  "));
        QVERIFY(fCatcher.urls.isEmpty());
    }

    // A program with parameters is started, not shown in a file manager.
    void programWithParameters()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath("tool.sh");
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script writes each of its arguments, each followed by "|", into args.txt next to
        // itself.
        file.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The parameter string is split into arguments, with the quotes grouping "two words" into
        // one. Nothing reaches the URL handlers.
        QVERIFY(ShellOpen(script, "\"two words\" second"));
        QVERIFY(fCatcher.urls.isEmpty());
        const auto written = [&] {
            QFile args(dir.filePath("args.txt"));
            return args.open(QIODevice::ReadOnly) ? args.readAll() : QByteArray();
        };
        // The program runs separately and may write later, so QTRY_COMPARE retries until the file
        // matches or the wait times out.
        QTRY_COMPARE(written(), QByteArray("two words|second|"));
    }
};

QTEST_MAIN(TestShellOpen)
#include "tst_shellopen.moc"
