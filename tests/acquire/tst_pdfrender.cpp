/*
 * Tests rasterising PDF pages to JPEG files, either with Ghostscript in parallel processes or with
 * the built-in renderer in threads. Low-level tests call RenderWithGhostscript and
 * RenderWithPoppler directly and hold their file names and pixel sizes against one plain
 * Ghostscript command. Higher-level tests drive TPdfRasterizer::Run and read its state afterwards
 * (rendered, cancelled, usedRenderer, ghostscriptMissing) to check cache reuse, password prompts,
 * cancelling and fallback. initTestCase must run first: it skips or fails when Ghostscript is
 * absent and creates the sample PDF most tests share. Tests mostly use their own subfolder or
 * cache root inside one temporary directory.
 */
#include "acquire/pdfrender.h"
#include "toolchain/apperror.h"
#include "toolchain/ghostscript.h"

#include "support/requiredtool.h"
#include "support_gspdf.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using TPictures = QMap<QString, QSize>;

// Names and pixel sizes of the pictures in a folder.
TPictures picturesIn(const QString &folder)
{
    TPictures pictures;
    // Only .jpg files are listed. QImageReader gives an invalid size for a file it can't read, so
    // a damaged picture still differs from a good one.
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.jpg")}, QDir::Files))
        pictures.insert(file.fileName(), QImageReader(file.filePath()).size());
    return pictures;
}

// The one Ghostscript command the pages were first made with, written out
// here in full so the renderers are held against it and not against
// themselves.
TPictures singleCommandPictures(const QString &pdf, int dpi, const QString &folder)
{
    QDir().mkpath(folder);
    QProcess gs;
    // The %d in the output name is filled with the page number starting at 1, so "sample
    // report.pdf" yields "sample report1.jpg" onward, and the renderers must produce the same
    // names.
    gs.start(gspdf::Ghostscript(),
             {"-dSAFER", "-dBATCH", "-dNOPAUSE", "-dUseCropBox", "-dTextAlphaBits=4",
              "-dGraphicsAlphaBits=4", "-dDOINTERPOLATE", "-sDEVICE=jpeg", "-dJPEGQ=40",
              "-sPDFPassword=", "-dDOINTERPOLATE", QStringLiteral("-r%1").arg(dpi), "-o",
              QDir(folder).filePath(QFileInfo(pdf).completeBaseName() + "%d.jpg"), pdf});
    // Waits with no time limit and ignores the exit status; a failed run shows up as fewer than
    // four pictures.
    gs.waitForFinished(-1);
    return picturesIn(folder);
}

// The password holds double and single quotes and a shell variable, so any quoting or shell
// expansion on the way to a renderer would change it.
const QString kPassword = QStringLiteral("a \"quoted\" pass $HOME 'x'");

} // namespace

class TestPdfRender : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fDir;
    QString fSample;

    QString path(const QString &name) const { return fDir.filePath(name); }

    TPdfRasterizer rasterizer(TPdfRenderer renderer, const QString &cacheRoot) const
    {
        TPdfRasterizer r;
        r.cacheRoot = cacheRoot;
        // The built-in choice gets an empty Ghostscript folder.
        r.gsFolder = renderer == pr_Ghostscript ? FindGhostscriptFolder() : QString();
        return r;
    }

private slots:
    void initTestCase()
    {
        if (gspdf::Ghostscript().isEmpty())
            SKIP_OR_FAIL_IN_CI("Ghostscript (gs) is not installed");
        fSample = path(QStringLiteral("sample report.pdf"));
        // An empty string means MakePdf succeeded; otherwise QCOMPARE prints the error text it
        // returned.
        QCOMPARE(gspdf::MakePdf(fSample, gspdf::SamplePages()), QString());
    }

    void sameFilesAsSingleCommand_data()
    {
        QTest::addColumn<int>("renderer");
        QTest::addColumn<int>("workers");
        QTest::addColumn<int>("dpi");
        // Rows vary how four pages are split. Three workers get uneven ranges, eight workers
        // outnumber the pages, and 37 dpi is an odd resolution.
        QTest::newRow("ghostscript, one process") << int(pr_Ghostscript) << 1 << 96;
        QTest::newRow("ghostscript, three ranges") << int(pr_Ghostscript) << 3 << 96;
        QTest::newRow("ghostscript, a process per page") << int(pr_Ghostscript) << 8 << 37;
        QTest::newRow("built-in, one thread") << int(pr_Builtin) << 1 << 96;
        QTest::newRow("built-in, three threads") << int(pr_Builtin) << 3 << 144;
        QTest::newRow("built-in, odd resolution") << int(pr_Builtin) << 2 << 37;
    }

    void sameFilesAsSingleCommand()
    {
        QFETCH(int, renderer);
        QFETCH(int, workers);
        QFETCH(int, dpi);
        const QString name = QTest::currentDataTag();
        // The reference pictures go to a folder named after the row tag, so no row compares
        // against another row's output.
        const TPictures expected = singleCommandPictures(fSample, dpi, path("single/" + name));
        QCOMPARE(expected.size(), 4);

        const QString out = path("ours/" + name);
        QVERIFY(QDir().mkpath(out));
        const TRenderJob job{fSample, QString(), dpi, 4, out};
        QList<int> reported;
        // Every report must give a total of 4, and the done counts are kept so the final one can
        // be checked.
        auto progress = [&](int done, int total) {
            QCOMPARE(total, 4);
            reported << done;
        };
        if (renderer == pr_Ghostscript)
            RenderWithGhostscript(job, GetGsConsoleExe(FindGhostscriptFolder()), workers, nullptr,
                                  progress);
        else
            RenderWithPoppler(job, workers, nullptr, progress);
        // Names and pixel sizes must match exactly; pixel contents are not compared.
        QCOMPARE(picturesIn(out), expected);
        QCOMPARE(reported.last(), 4);
        // The range folders are gone once their pages are moved out.
        QCOMPARE(QDir(out).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    void cacheIsReusedOnlyWhenComplete_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("renderedAgain");
        // Rows: the cache left untouched, or page 2 deleted, cut to a third of its size, or
        // overwritten with text.
        QTest::newRow("untouched") << QString() << false;
        QTest::newRow("a page missing") << "remove" << true;
        QTest::newRow("a page cut short") << "truncate" << true;
        QTest::newRow("a page not a picture") << "garbage" << true;
    }

    void cacheIsReusedOnlyWhenComplete()
    {
        QFETCH(QString, damage);
        QFETCH(bool, renderedAgain);
        const QString root = path("cache-" + damage);
        TPdfRasterizer first = rasterizer(pr_Builtin, root);
        const QList<TPdfPage> pages = first.Run({fSample, 48, false, pr_Builtin});
        QVERIFY(first.rendered());
        QCOMPARE(pages.size(), 4);

        QFile page(pages[1].image);
        if (damage == "remove") {
            QVERIFY(page.remove());
        } else if (damage == "truncate") {
            QVERIFY(page.resize(page.size() / 3));
        } else if (damage == "garbage") {
            QVERIFY(page.open(QIODevice::WriteOnly));
            page.write("not a picture");
            page.close();
        }
        // A second, separate rasterizer on the same root is used, so its rendered() tells only
        // whether this run reused the cache or drew again.
        TPdfRasterizer second = rasterizer(pr_Builtin, root);
        const QList<TPdfPage> again = second.Run({fSample, 48, false, pr_Builtin});
        QCOMPARE(second.rendered(), renderedAgain);
        QCOMPARE(again.size(), 4);
        // Whatever the damage, page 2 must decode fully after the second run.
        QVERIFY(!QImageReader(again[1].image).read().isNull());
    }

    void pageIndexComesFromTheFileName()
    {
        const QString folder = path("listing");
        QVERIFY(QDir().mkpath(folder));
        // The files are named from 1-based page numbers. ListPdfPages must return 0-based indexes,
        // keep the gaps and list the pages in page order with page 12 last.
        for (int page : {1, 3, 4, 12})
            QVERIFY(QFile(folder + "/" + PdfPageImageName("/x/report 2.pdf", page))
                        .open(QIODevice::WriteOnly));
        QList<int> indexes;
        for (const TPdfPage &page : ListPdfPages(folder, "/x/report 2.pdf", 12))
            indexes << page.pageIndex;
        QCOMPARE(indexes, QList<int>({0, 2, 3, 11}));
    }

    void sameNameInTwoFoldersKeepsItsOwnPages()
    {
        const QString a = path("a/report.pdf");
        const QString b = path("b/report.pdf");
        QVERIFY(QDir().mkpath(path("a")) && QDir().mkpath(path("b")));
        QCOMPARE(gspdf::MakePdf(a, gspdf::SamplePages()), QString());
        // mid(1, 2) keeps the sample's second and third pages, so b shares a's file name but
        // starts with a's second page.
        QCOMPARE(gspdf::MakePdf(b, gspdf::SamplePages().mid(1, 2)), QString());
        const QString root = path("cache-same-name");
        TPdfRasterizer first = rasterizer(pr_Builtin, root);
        const QList<TPdfPage> pagesA = first.Run({a, 48, false, pr_Builtin});
        TPdfRasterizer second = rasterizer(pr_Builtin, root);
        const QList<TPdfPage> pagesB = second.Run({b, 48, false, pr_Builtin});
        // rendered() being true shows that b's run didn't take a's cached pictures despite the
        // shared file name.
        QVERIFY(second.rendered());
        QCOMPARE(pagesA.size(), 4);
        QCOMPARE(pagesB.size(), 2);
        QVERIFY(QFileInfo(pagesA[0].image).path() != QFileInfo(pagesB[0].image).path());
        // The second file's first page is the first file's smaller second page.
        QCOMPARE(QImageReader(pagesB[0].image).size(), QImageReader(pagesA[1].image).size());
    }

    void passwordIsAskedUntilRight_data()
    {
        QTest::addColumn<int>("renderer");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("pages");
        // Rows: Ghostscript gets a wrong password and then the right one. The built-in renderer
        // gets a wrong one, an empty one and then the right one. In the last row the only answer
        // is wrong, after which the callback gives up.
        QTest::newRow("ghostscript, wrong then right")
            << int(pr_Ghostscript) << QStringList{"wrong", kPassword} << 4;
        QTest::newRow("built-in, wrong then right")
            << int(pr_Builtin) << QStringList{"wrong", "", kPassword} << 4;
        QTest::newRow("given up") << int(pr_Builtin) << QStringList{"wrong"} << 0;
    }

    void passwordIsAskedUntilRight()
    {
        QFETCH(int, renderer);
        QFETCH(QStringList, answers);
        QFETCH(int, pages);
        const QString locked = path("locked.pdf");
        // The locked sample is made by the first row and reused by the later ones.
        if (!QFileInfo::exists(locked))
            QCOMPARE(gspdf::MakePdf(locked, gspdf::SamplePages(), kPassword), QString());
        TPdfRasterizer r = rasterizer(TPdfRenderer(renderer), path("cache-locked"));
        QStringList asked;
        // The callback receives the last password tried, records it, and either swaps in the next
        // answer or returns false once the answers run out. For "given up" it sees "" and then
        // "wrong"; the second call finds two prompts against one answer and gives up, so Run
        // returns no pages and cancelled() is true.
        r.askPassword = [&](QString &password) {
            asked << password;
            if (asked.size() > answers.size())
                return false;
            password = answers[asked.size() - 1];
            return true;
        };
        const QList<TPdfPage> result = r.Run({locked, 48, true, TPdfRenderer(renderer)});
        QCOMPARE(result.size(), pages);
        QCOMPARE(r.cancelled(), pages == 0);
        // Each prompt starts with the previous attempt.
        QCOMPARE(asked.first(), QString());
        // For the built-in row, asked is "", "wrong" and "", and its tail equals the first two
        // answers; the third answer is the one that opens the file.
        QCOMPARE(asked.mid(1), answers.mid(0, asked.size() - 1));
        if (pages)
            QCOMPARE(r.usedRenderer(), TPdfRenderer(renderer));
    }

    void cancelAddsNothingAndLeavesNoCache_data()
    {
        QTest::addColumn<int>("renderer");
        QTest::newRow("ghostscript") << int(pr_Ghostscript);
        QTest::newRow("built-in") << int(pr_Builtin);
    }

    void cancelAddsNothingAndLeavesNoCache()
    {
        QFETCH(int, renderer);
        const QString big = path("big.pdf");
        if (!QFileInfo::exists(big)) {
            QList<gspdf::TPage> pages;
            for (int i = 0; i < 24; ++i)
                pages.append({{595, 842}, "Page " + QByteArray::number(i + 1), {}, 0, true});
            QCOMPARE(gspdf::MakePdf(big, pages), QString());
        }
        const QString root = path(QStringLiteral("cache-cancel-%1").arg(renderer));
        std::atomic_bool cancel{false};
        int lastDone = 0;
        TPdfRasterizer r = rasterizer(TPdfRenderer(renderer), root);
        r.workers = 2;
        r.cancel = &cancel;
        // The flag is set from the first progress report onward, and lastDone below 24 confirms
        // the run stopped before finishing.
        r.progress = [&](int done, int) {
            lastDone = done;
            if (done >= 1)
                cancel = true;
        };
        QVERIFY(r.Run({big, 200, false, TPdfRenderer(renderer)}).isEmpty());
        QVERIFY(r.cancelled());
        QVERIFY(lastDone < 24);
        // Nothing but the cache root is left: no cache folder, no half render.
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());

        // A new rasterizer on the same root must then render all 24 pages, so the cancelled run
        // left nothing that blocks or passes for a cache.
        TPdfRasterizer next = rasterizer(TPdfRenderer(renderer), root);
        const QList<TPdfPage> pages = next.Run({big, 30, false, TPdfRenderer(renderer)});
        QVERIFY(next.rendered());
        QCOMPARE(pages.size(), 24);
    }

    void missingGhostscriptFallsBackToBuiltIn()
    {
        TPdfRasterizer r;
        r.cacheRoot = path("cache-no-gs");
        // The folder doesn't exist, so the Ghostscript request falls back to the built-in
        // renderer, sets ghostscriptMissing, and still yields all four pages.
        r.gsFolder = path("nowhere");
        QCOMPARE(r.Run({fSample, 30, false, pr_Ghostscript}).size(), 4);
        QVERIFY(r.ghostscriptMissing());
        QCOMPARE(r.usedRenderer(), pr_Builtin);
    }

    void errorsNameTheFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        // The missing row writes no file; the other writes plain text under a .pdf name.
        QTest::newRow("missing") << "missing.pdf" << QByteArray();
        QTest::newRow("not a pdf") << "notes.pdf" << QByteArray("plain text, no PDF");
    }

    void errorsNameTheFile()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        const QString pdf = path(file);
        if (!content.isEmpty()) {
            QFile out(pdf);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        TPdfRasterizer r;
        r.cacheRoot = path("cache-errors");
        // Run must throw a TError whose message holds the full path; reaching QFAIL means nothing
        // was thrown.
        try {
            r.Run({pdf, 48, false, pr_Builtin});
            QFAIL("no error");
        } catch (const TError &e) {
            QVERIFY2(e.message().contains(pdf), qPrintable(e.message()));
        }
    }

    // Ghostscript gets its folders on its own search path, and the password
    // only through a file, never among the arguments anyone can list.
    void ghostscriptSeesNoPasswordInItsArguments()
    {
        const QString install = path("gs-install");
        QVERIFY(QDir().mkpath(install + "/bin") && QDir().mkpath(install + "/lib"));
        const QString log = path("gs-call.txt");
        QFile script(install + "/bin/gs");
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script named gs writes its PATH and then each argument, one per line, to the log. It
        // then runs the real Ghostscript with the same arguments, so rendering still completes.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$PATH\" \"$@\" > '%1'\n"
                                    "exec '%2' \"$@\"\n")
                         .arg(log, gspdf::Ghostscript())
                         .toUtf8());
        script.close();
        // Without the owner's execute bit the script could not be started.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        const QString pathBefore = qEnvironmentVariable("PATH");

        const QString locked = path("locked-args.pdf");
        QCOMPARE(gspdf::MakePdf(locked, gspdf::SamplePages().mid(0, 1), kPassword), QString());
        const QString out = path("args-out");
        QVERIFY(QDir().mkpath(out));
        // The password is passed in the job, so it can reach Ghostscript only through the
        // arguments or a file.
        RenderWithGhostscript({locked, kPassword, 30, 1, out}, GetGsConsoleExe(install), 1, nullptr,
                              {});
        QCOMPARE(picturesIn(out).keys(), QStringList{"locked-args1.jpg"});

        QFile call(log);
        QVERIFY(call.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(call.readAll()).split('\n');
        // The log's first line is the PATH the child saw, and the install's lib and bin folders
        // must head it, in that order.
        QVERIFY(lines[0].startsWith(install + "/lib:" + install + "/bin:"));
        // No logged line, whether PATH or argument, may hold any part of the password.
        QVERIFY(!lines.join('\n').contains("quoted"));
        // The test's own PATH must be unchanged, so the folders were added for the child process
        // only.
        QCOMPARE(qEnvironmentVariable("PATH"), pathBefore);
    }

    void findsTheNewestInstallation()
    {
        const QString base = path("programs");
        // As text, gs9.56.1 would sort above gs10.02.1, and gs10.0 shares its start with it.
        // Picking gs10.02.1 requires comparing version parts as numbers; gsview and other carry no
        // version.
        for (const char *name : {"gs9.56.1", "gs10.02.1", "gs10.0", "gsview", "other"})
            QVERIFY(QDir().mkpath(base + "/gs/" + name));
        QCOMPARE(FindGhostscriptInFolder(base), base + "/gs/gs10.02.1");
        QCOMPARE(FindGhostscriptInFolder(path("no-such-folder")), QString());
        // The chosen folder was only created here and holds no executable, so no console program
        // is found.
        QCOMPARE(GetGsConsoleExe(base + "/gs/gs10.02.1"), QString());
        // This check needs a real Ghostscript installation on the machine.
        QVERIFY(!GetGsConsoleExe(FindGhostscriptFolder()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPdfRender)
#include "tst_pdfrender.moc"
