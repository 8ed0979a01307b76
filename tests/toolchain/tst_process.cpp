/*
 * Runs real system programs through RunAndWait, RunDetached and RunAndCapture. The tests check
 * exit codes, exact argument passing, the merging of stdout and stderr, output decoding, the
 * working folder and closed standard input. They also check that a wait ends early on a cancel
 * flag or on the process-wide stop request. RunAndCapture returns the decoded output and writes
 * the exit code into its reference parameter. In these tests -1 is the result for a program that
 * was killed, cancelled or stopped, and RunAndWait and RunDetached also give it for one that could
 * not be found. The stop request stays set until ClearStopRequest is called.
 */
#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "toolchain/process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

class TestProcess : public QObject
{
    Q_OBJECT

private slots:
    void missingProgram()
    {
        // A missing program gives -1 from RunAndWait and RunDetached. RunAndCapture instead throws
        // TError and never writes code.
        QCOMPARE(RunAndWait("/nonexistent/program", {}), -1);
        QCOMPARE(RunDetached("/nonexistent/program", {}), -1);
        int code = 0;
        QVERIFY_THROWS_EXCEPTION(TError, RunAndCapture("/nonexistent/program", {}, {}, code));
    }

    void exitCodes_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("code");
        QTest::newRow("success") << "exit 0" << 0;
        QTest::newRow("failure") << "exit 3" << 3;
        // The shell kills itself with signal 9, so there is no normal exit code and -1 is
        // expected.
        QTest::newRow("killed") << "kill -9 $$" << -1;
    }

    void exitCodes()
    {
        QFETCH(QString, script);
        QFETCH(int, code);
        QCOMPARE(RunAndWait("/bin/sh", {"-c", script}), code);
        // 99 matches no row's expected code, so passing the compare proves RunAndCapture wrote the
        // value.
        int captured = 99;
        RunAndCapture("/bin/sh", {"-c", script}, {}, captured);
        QCOMPARE(captured, code);
    }

    // Arguments reach the program exactly, however they look.
    void argumentsAreNotSplit_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("blanks") << "pass word with blanks";
        QTest::newRow("quotes") << "say \"hi\" 'there'";
        QTest::newRow("shell characters") << "$HOME; rm -rf / `x` | &";
        QTest::newRow("empty") << "";
        QTest::newRow("backslashes") << "a\\b\\\\c";
    }

    void argumentsAreNotSplit()
    {
        QFETCH(QString, argument);
        int code = -1;
        // printf wraps its single argument in brackets, so blanks, quotes and backslashes show
        // exactly as given. Worked: the empty argument gives "[]". The shell characters come out
        // unexpanded, so no shell parsed them.
        const QString out = RunAndCapture("/usr/bin/printf", {"[%s]", argument}, {}, code);
        QCOMPARE(code, 0);
        QCOMPARE(out, "[" + argument + "]");
    }

    void stdoutAndStderrAreOneStream()
    {
        int code = -1;
        // The pause before "three" lets "two" on stderr arrive before it. The expected order holds
        // only if both streams are read as one channel.
        const QString out = RunAndCapture(
            "/bin/sh", {"-c", "echo one; echo two >&2; sleep 0.1; echo three"}, {}, code);
        QCOMPARE(out, QString("one\ntwo\nthree\n"));
    }

    void decodesByteOrderMarks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-16le") << QByteArray("\xff\xfeh\0i\0", 6) << "hi";
        QTest::newRow("utf-16be") << QByteArray("\xfe\xff\0h\0i", 6) << "hi";
        QTest::newRow("utf-8 bom") << QByteArray("\xef\xbb\xbfhi") << "hi";
        QTest::newRow("no bom") << QByteArray("plain") << "plain";
        // Empty input decodes to empty text.
        QTest::newRow("nothing") << QByteArray() << "";
        // One bad byte must not hide the rest, such as a failure marker.
        QTest::newRow("invalid byte") << QByteArray("Exception: \xff failed")
                                      << QString("Exception: ") + QChar(0xFFFD) + " failed";
        // The byte order mark is dropped, and the truncated multi-byte sequence at the end becomes
        // U+FFFD.
        QTest::newRow("invalid byte after a mark")
            << QByteArray("\xef\xbb\xbfok \xc3") << QString("ok ") + QChar(0xFFFD);
    }

    void decodesByteOrderMarks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeProcessOutput(bytes), text);
    }

    void workingFolder()
    {
        int code = -1;
        QTemporaryDir dir;
        QString out = RunAndCapture("/bin/pwd", {}, dir.path(), code);
        // trimmed removes pwd's newline. canonicalPath resolves symbolic links in the temporary
        // folder's path, so the two spellings compare equal.
        QCOMPARE(QDir(out.trimmed()).canonicalPath(), QDir(dir.path()).canonicalPath());
        // An empty working folder makes the program run in the program folder, not the current
        // one.
        out = RunAndCapture("/bin/pwd", {}, QString(), code);
        QCOMPARE(QDir(out.trimmed()).canonicalPath(), QDir(GetProgramFolder()).canonicalPath());
    }

    // A tool that waits for an answer on standard input gets end-of-file.
    void standardInputIsClosed()
    {
        int code = -1;
        // read sees end-of-file at once, so x is empty and the output is "got:" and a newline. An
        // open input would leave read blocked.
        const QString out = RunAndCapture("/bin/sh", {"-c", "read x; echo got:$x"}, {}, code);
        QCOMPARE(out, QString("got:\n"));
    }

    // While the application thread waits, its events are still delivered.
    void eventsRunWhileWaiting()
    {
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(20);
        QCOMPARE(RunAndWait("/bin/sleep", {"0.5"}), 0);
        // A 20 ms timer over half a second would fire about 25 times. Requiring only 5 proves
        // events are served during the wait while leaving room for slow machines.
        QVERIFY2(ticks >= 5, qPrintable(QString("only %1 timer events").arg(ticks)));
    }

    void cancelStopsProgram()
    {
        std::atomic_bool cancel(false);
        // The timer can fire only because the application thread keeps running events while
        // RunAndWait waits. The atomic flag is what RunAndWait checks to end the program early.
        QTimer::singleShot(200, [&] { cancel = true; });
        QElapsedTimer clock;
        clock.start();
        // The 10 s bound is well below sleep's 30 s, so a wait that ignored the flag would fail
        // the check.
        QCOMPARE(RunAndWait("/bin/sleep", {"30"}, &cancel), -1);
        QVERIFY(clock.elapsed() < 10000);
    }

    // The process-wide stop request (an interrupt) ends whatever program is
    // waited for, with no cancel flag of its own, on any thread.
    void stopRequestStopsProgram_data()
    {
        QTest::addColumn<bool>("onWorker");
        QTest::newRow("application thread") << false;
        QTest::newRow("worker thread") << true;
    }

    void stopRequestStopsProgram()
    {
        QFETCH(bool, onWorker);
        int code = 0;
        QElapsedTimer clock;
        clock.start();
        // The timer fires on the application thread. In the worker case the loop below processes
        // events so that it can fire at all.
        QTimer::singleShot(200, [] { RequestStop(); });
        if (onWorker) {
            QThread *worker =
                QThread::create([&] { RunAndCapture("/bin/sleep", {"30"}, {}, code); });
            worker->start();
            // wait(10) returns false while the worker still runs. Events are processed between
            // polls.
            while (!worker->wait(10))
                QCoreApplication::processEvents();
            delete worker;
        } else {
            RunAndCapture("/bin/sleep", {"30"}, {}, code);
        }
        // The request stays set after the program ends, until ClearStopRequest. The last run shows
        // that a program then reaches its own exit code, 3.
        QVERIFY(StopRequested());
        ClearStopRequest();
        QCOMPARE(code, -1);
        QVERIFY(clock.elapsed() < 10000);
        // Once cleared, programs run to their end again.
        QCOMPARE(RunAndWait("/bin/sh", {"-c", "sleep 0.3; exit 3"}), 3);
    }

    void workerThreadWaitsPlainly()
    {
        int code = -1;
        // out and code are written on the worker and read only after wait returns true. The 30 s
        // bound keeps a hang from blocking the whole test run.
        QString out;
        QThread *worker =
            QThread::create([&] { out = RunAndCapture("/bin/echo", {"from worker"}, {}, code); });
        worker->start();
        QVERIFY(worker->wait(30000));
        delete worker;
        QCOMPARE(code, 0);
        QCOMPARE(out, QString("from worker\n"));
    }
};

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
