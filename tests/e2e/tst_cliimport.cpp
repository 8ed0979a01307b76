/*
 * Runs the built command-line program's "import" command as a child process and checks the project
 * file it leaves behind. Run and Import start the program with arguments and an environment, and
 * PagesOf reads each <image> element of the resulting XML back in document order. initTestCase
 * must run first: it moves HOME and TMPDIR into fDir, finds the executable, and writes a plain
 * sample PDF and a two-page password-protected one that later tests reuse. Tests that need
 * Ghostscript or the Android build tools skip when run locally and fail in CI if those tools are
 * missing.
 */
#include "acquire/support_gspdf.h"
#include "support/requiredtool.h"
#include "support_run.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// A file that cannot be opened reads as an empty array, so a missing project gives no pages rather
// than an error.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// One <image> element's attributes, kept as the raw attribute text, so the tests compare type and
// index as strings such as "0".
struct TPageRecord
{
    QString resourceType;
    QString resourceIndex;
    QString resourceImage;
    QString resourceFile;
};

// The pages of a project file, as the import wrote them.
QList<TPageRecord> PagesOf(const QString &project)
{
    QList<TPageRecord> pages;
    QXmlStreamReader xml(ReadAll(project));
    while (!xml.atEnd()) {
        // Only start tags named image count; end tags, text and other elements are passed over, so
        // the list follows the order of the pages in the file.
        if (xml.readNext() != QXmlStreamReader::StartElement ||
            xml.name() != QLatin1String("image"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // An absent attribute becomes an empty string.
        pages.append({a.value("imageType").toString(), a.value("imageIndex").toString(),
                      a.value("imageShow").toString(), a.value("imageSource").toString()});
    }
    return pages;
}

} // namespace

// The headless import of pictures, folders and PDF files into a project
// file, and the build of what it made.
class TestCliImport : public QObject
{
    Q_OBJECT

private:
    // Everything the tests write goes here, and it also serves as HOME for the program under test.
    QTemporaryDir fDir;
    QString fCli;
    QString fPdf;
    QString fLockedPdf;

    QString path(const QString &name) const { return fDir.filePath(name); }

    // Every run hands RunProgram the name of the PDF password variable alongside any environment
    // entries to set.
    TRun Run(const QString &program, const QStringList &arguments,
             const QHash<QString, QString> &environment = {})
    {
        return RunProgram(program, arguments, environment, {"VELLUMET_PDF_PASSWORD"});
    }

    TRun Import(const QStringList &arguments, const QHash<QString, QString> &environment = {})
    {
        return Run(fCli, QStringList{"import"} + arguments, environment);
    }

    // Writes a 60x80 solid picture and creates its folders first; the file suffix picks the format
    // (png, jpg, bmp); the result is an empty string if saving failed.
    QString Picture(const QString &name)
    {
        QImage image(60, 80, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).path());
        return image.save(file) ? file : QString();
    }

private slots:
    void initTestCase()
    {
        if (gspdf::Ghostscript().isEmpty())
            SKIP_OR_FAIL_IN_CI("Ghostscript (gs) is not installed");
        // Test mode plus the redirected HOME and TMPDIR keep the settings and temporary files of
        // both the test and the child program inside fDir.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", fDir.path().toLocal8Bit());
        QDir().mkpath(path("tmp"));
        qputenv("TMPDIR", path("tmp").toLocal8Bit());
        fCli = QStringLiteral(VELLUMET_BINARY_DIR) + "/bin/vellumet-cli";
        QVERIFY(QFile::exists(fCli));
        fPdf = path("in/harbour notes.pdf");
        QDir().mkpath(path("in"));
        // MakePdf returning an empty string counts as success.
        QCOMPARE(gspdf::MakePdf(fPdf, gspdf::SamplePages()), QString());
        fLockedPdf = path("in/locked.pdf");
        // The locked copy has only the first two sample pages, and its password holds a space, a
        // dollar sign and quotes, which must reach the program unchanged.
        QCOMPARE(gspdf::MakePdf(fLockedPdf, gspdf::SamplePages().mid(0, 2), "tide $ \"secret\""),
                 QString());
    }

    void mixedInputsInTheOrderGiven()
    {
        const QString first = Picture("mixed/first.png");
        // The folder yields two pages, page2 before page10, so numbers in names sort by value;
        // notes.bmp is not taken. That gives 1 + 2 + 4 PDF pages = 7 records.
        Picture("mixed/folder/page10.jpg");
        Picture("mixed/folder/page2.jpg");
        Picture("mixed/folder/notes.bmp");
        const QString project = path("mixed/magazine.xml");
        const TRun run = Import({"--project", project, "--storage", "images", "--dpi", "48", first,
                                 path("mixed/folder"), fPdf});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The render progress goes to standard error, not standard output.
        QVERIFY(run.err.contains("4 of 4 pages rendered"));
        const QList<TPageRecord> pages = PagesOf(project);
        QCOMPARE(pages.size(), 7);
        QVERIFY(pages[0].resourceImage.endsWith("first.png"));
        QVERIFY(pages[1].resourceImage.endsWith("page2.jpg"));
        QVERIFY(pages[2].resourceImage.endsWith("page10.jpg"));
        // With image storage each PDF page records type "0", a page index from 0 and the PDF as
        // its source, plus a rendered picture numbered from 1: record 3 is index 0 with "harbour
        // notes1.jpg".
        for (int i = 3; i < 7; ++i) {
            QCOMPARE(pages[i].resourceType, QString("0"));
            QCOMPARE(pages[i].resourceIndex, QString::number(i - 3));
            QVERIFY(pages[i].resourceFile.endsWith("harbour notes.pdf"));
            QVERIFY(pages[i].resourceImage.endsWith(QString("harbour notes%1.jpg").arg(i - 2)));
        }

        // A second import appends to what is there.
        const TRun again = Import({"--project", project, first});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        // The earlier seven records stay and one is added.
        QCOMPARE(PagesOf(project).size(), 8);
    }

    // Exit code 2 marks a rejected option (the dpi of 5); the other rows fail on their input with
    // 1.
    void failuresLeaveTheProjectAsItWas_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("missing input")
            << QStringList{"no-such.png"} << QString() << "does not exist" << 1;
        QTest::newRow("not a page")
            << QStringList{"notes.txt"} << QString() << "is not a picture" << 1;
        QTest::newRow("no password")
            << QStringList{"in/locked.pdf"} << QString() << "needs a password" << 1;
        QTest::newRow("wrong password") << QStringList{"in/locked.pdf"} << "tide"
                                        << "does not open" << 1;
        QTest::newRow("bad dpi") << QStringList{"--dpi", "5", "in/locked.pdf"} << QString()
                                 << "--dpi" << 2;
    }

    void failuresLeaveTheProjectAsItWas()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(int, exitCode);
        const QString project = path("failing/magazine.xml");
        // Only the first row builds the shared project with its cover and the empty notes.txt;
        // later rows reuse both, so each row must leave them as they were.
        if (!QFileInfo::exists(project)) {
            const TRun made = Import({"--project", project, Picture("failing/cover.png")});
            QVERIFY2(made.exitCode == 0, qPrintable(made.err));
            QFile(path("notes.txt")).open(QIODevice::WriteOnly);
        }
        const QByteArray before = ReadAll(project);
        // Input names become paths under fDir, for example "in/locked.pdf"; options and bare
        // numbers such as "5" are left as they are.
        for (QString &argument : arguments)
            if (!argument.startsWith("-") && !argument.front().isDigit())
                argument = path(argument);
        QHash<QString, QString> environment;
        // An empty password column sets no variable, which is how "no password" differs from
        // "wrong password".
        if (!password.isEmpty())
            environment.insert("VELLUMET_PDF_PASSWORD", password);
        const TRun run = Import(QStringList{"--project", project} + arguments, environment);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // The project must stay byte for byte the same, and the folder must hold no extra file
        // such as a temporary or backup copy.
        QCOMPARE(ReadAll(project), before);
        QCOMPARE(QDir(path("failing")).entryList(QDir::Files),
                 QStringList({"cover.png", "magazine.xml"}));
    }

    void passwordFromFileOrEnvironment_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("file") << true;
        QTest::newRow("environment") << false;
    }

    void passwordFromFileOrEnvironment()
    {
        QFETCH(bool, fromFile);
        // Each row writes its own project, so the second row does not append to the first row's
        // pages.
        const QString project = path(QString("locked-%1.xml").arg(fromFile));
        QFile secret(path("pdf-password.txt"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        // The file's password ends in a newline that the environment value lacks; both rows must
        // open the PDF, so the line ending is not read as part of the password.
        secret.write("tide $ \"secret\"\n");
        secret.close();
        const TRun run = fromFile ? Import({"--project", project, "--password-file",
                                            secret.fileName(), "--dpi", "30", fLockedPdf})
                                  : Import({"--project", project, "--dpi", "30", fLockedPdf},
                                           {{"VELLUMET_PDF_PASSWORD", "tide $ \"secret\""}});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(PagesOf(project).size(), 2);
    }

    // Import with the PDF kept, then build: the app's search text holds the
    // PDF's text and its page list the PDF's links.
    void importedPdfBuildsWithTextAndLinks()
    {
        // Each of the three tools must be on PATH before a build is attempted.
        for (const char *tool : {"java", "zipalign", "apksigner"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                SKIP_OR_FAIL_IN_CI("the Android build tools are not installed");
        const QString project = path("built/magazine.xml");
        const TRun import = Import({"--project", project, "--storage", "pdf", fPdf});
        QVERIFY2(import.exitCode == 0, qPrintable(import.err));
        const QList<TPageRecord> pages = PagesOf(project);
        QCOMPARE(pages.size(), 4);
        // With PDF storage the record has type "1", and the page index counts from 0, so the third
        // record holds "2".
        QCOMPARE(pages[2].resourceType, QString("1"));
        QCOMPARE(pages[2].resourceIndex, QString("2"));

        QFile secret(path("store-password.txt"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("tide-secret\n");
        secret.close();
        const QString store = path("keys/Harbour.key");
        // new-key writes a keystore whose password comes from the same file that the build reads
        // through --storepass-file.
        const TRun key = Run(fCli, {"new-key", "--keystore", store, "--password-file",
                                    secret.fileName(), "--name", "Ada Quill", "--country", "GB"});
        QVERIFY2(key.exitCode == 0, qPrintable(key.err));
        const QString apk = path("built/harbour.apk");
        const TRun build = Run(fCli, {"build", "--project", project, "--keystore", store,
                                      "--storepass-file", secret.fileName(), "--out", apk});
        QVERIFY2(build.exitCode == 0, qPrintable(build.err));
        // The APK is unzipped so that the assets it was built with can be read as plain files.
        const TRun unzip = Run("unzip", {"-q", "-o", apk, "-d", path("built/app")});
        QVERIFY2(unzip.exitCode == 0, qPrintable(unzip.err));

        const QString search = QString::fromUtf8(ReadAll(path("built/app/assets/search.xml")));
        // Each phrase is text of one of the sample PDF's pages, so all of them must reach the
        // search file.
        for (const char *text : {"Lighthouse keeper", "Tide tables", "Back cover"})
            QVERIFY2(search.contains(text), qPrintable(search));
        const QString images = QString::fromUtf8(ReadAll(path("built/app/assets/images.xml")));
        QVERIFY2(images.contains("https://example.org/harbour"), qPrintable(images));
        // The jump to page 3 of the PDF leads to the magazine page showing it.
        QVERIFY(images.contains("linkType=\"0\""));
    }
};

// The test needs no GUI application object.
QTEST_GUILESS_MAIN(TestCliImport)
#include "tst_cliimport.moc"
