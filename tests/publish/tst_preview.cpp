/*
 * Checks the preview server that ServeFolder starts over a staging folder. initTestCase fills that
 * folder inside a temporary directory and starts the server once on a free port. Each test then
 * sends requests and checks the status, content type and body. Get goes through
 * QNetworkAccessManager with redirects turned off, so the 302 from the root can be seen. RawStatus
 * writes the request line over a bare socket, so escaped dots and slashes reach the server
 * unchanged. The server shares the test thread, so every request waits in a local event loop.
 */
#include "publish/preview.h"

#include <QEventLoop>
#include <QFile>
#include <QHttpServer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Holds what one request returned; status stays 0 when the reply carries no HTTP status code.
struct TAnswer
{
    int status = 0;
    QByteArray type;
    QByteArray body;
    QByteArray location;
};

TAnswer Get(quint16 port, const QString &path)
{
    QNetworkAccessManager manager;
    // Manual redirects hand the 302 and its Location header back to the caller instead of
    // following them.
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = manager.get(
        QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path))));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // No timeout here: the loop returns only once the reply has finished.
    loop.exec();
    TAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                   reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                   reply->readAll(), reply->rawHeader("Location")};
    reply->deleteLater();
    return answer;
}

// A request line sent as it is, for paths a URL class would tidy up first.
// The server lives on this thread, so the answer is awaited in an event loop.
int RawStatus(quint16 port, const QByteArray &path)
{
    QTcpSocket socket;
    QByteArray response;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::connected, [&] {
        socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        response += socket.readAll();
        // Only the status line is read, so the wait ends as soon as the first CRLF has arrived.
        if (response.contains("\r\n"))
            loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    // After ten seconds without an answer the loop quits, and the function then returns -1.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    socket.connectToHost(QHostAddress::LocalHost, port);
    loop.exec();
    // For "HTTP/1.1 404 Not Found", mid(9, 3) gives "404", which becomes 404.
    return response.startsWith("HTTP/1.1 ") ? response.mid(9, 3).toInt() : -1;
}

void Put(const QString &file, const QByteArray &content)
{
    // QFile does not create parent folders, so the whole path is made first.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filesUnderTheAppsPaths_data();
    void filesUnderTheAppsPaths();
    void nothingOutsideTheFolder_data();
    void nothingOutsideTheFolder();
    void rootLeadsToTheReader();

private:
    // Owns the staging folder, and the secret file beside it, for the whole run.
    QTemporaryDir fDir;
    QHttpServer fServer;
    quint16 fPort = 0;
};

void TestPreview::initTestCase()
{
    QVERIFY(fDir.isValid());
    // The trailing slash lets the file names below be appended directly.
    const QString staging = fDir.filePath(QStringLiteral("staging/"));
    Put(staging + QStringLiteral("res/raw/reader.html"), "<!DOCTYPE html><title>r</title>");
    Put(staging + QStringLiteral("res/raw/reader_app.js"), "var x = 1;");
    Put(staging + QStringLiteral("res/raw/reader_style.css"), "body{}");
    Put(staging + QStringLiteral("assets/images.xml"), "<images/>");
    Put(staging + QStringLiteral("assets/thumbnail1_large.jpg"), "jpeg");
    Put(staging + QStringLiteral("assets/pdffile1.PDF"), "%PDF-1.4");
    Put(staging + QStringLiteral("assets/Harbour map.png"), "png");
    Put(staging + QStringLiteral("assets/other.bin"), "bin");
    // Sits one level above the staging folder and is the target of the traversal rows.
    Put(fDir.filePath(QStringLiteral("secret.txt")), "not for the browser");
    // Port 0 lets the server pick a free port; the test treats a returned 0 as failure.
    fPort = ServeFolder(fServer, staging, 0);
    QVERIFY(fPort != 0);
}

void TestPreview::filesUnderTheAppsPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("body");
    // Only the HTML row expects a charset in its content type.
    QTest::newRow("reader") << "/res/raw/reader.html" << QByteArray("text/html; charset=utf-8")
                            << QByteArray("<!DOCTYPE html><title>r</title>");
    // A stylesheet or script of another type is ignored by the browser.
    QTest::newRow("script") << "/res/raw/reader_app.js" << QByteArray("text/javascript")
                            << QByteArray("var x = 1;");
    QTest::newRow("stylesheet") << "/res/raw/reader_style.css" << QByteArray("text/css")
                                << QByteArray("body{}");
    QTest::newRow("page list") << "/assets/images.xml" << QByteArray("application/xml")
                               << QByteArray("<images/>");
    QTest::newRow("larger thumbnail")
        << "/assets/thumbnail1_large.jpg" << QByteArray("image/jpeg") << QByteArray("jpeg");
    // The upper-case extension must still map to the PDF type.
    QTest::newRow("extension in capitals")
        << "/assets/pdffile1.PDF" << QByteArray("application/pdf") << QByteArray("%PDF-1.4");
    // The %20 must be decoded to the blank in "Harbour map.png".
    QTest::newRow("escaped blank")
        << "/assets/Harbour%20map.png" << QByteArray("image/png") << QByteArray("png");
    // An extension with no known type falls back to the generic binary type.
    QTest::newRow("unknown kind") << "/assets/other.bin" << QByteArray("application/octet-stream")
                                  << QByteArray("bin");
}

void TestPreview::filesUnderTheAppsPaths()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, body);
    const TAnswer answer = Get(fPort, path);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.type, type);
    QCOMPARE(answer.body, body);
}

void TestPreview::nothingOutsideTheFolder_data()
{
    QTest::addColumn<QByteArray>("path");
    // A missing search.xml or cover.xml is normal for the reader: 404.
    QTest::newRow("missing file") << QByteArray("/assets/search.xml");
    // A folder gets a 404 rather than a listing.
    QTest::newRow("a folder") << QByteArray("/assets");
    QTest::newRow("parent folder") << QByteArray("/../secret.txt");
    QTest::newRow("parent further down") << QByteArray("/assets/../../secret.txt");
    QTest::newRow("escaped dots") << QByteArray("/assets/%2e%2e/%2e%2e/secret.txt");
    QTest::newRow("escaped slash") << QByteArray("/assets%2f..%2f..%2fsecret.txt");
}

void TestPreview::nothingOutsideTheFolder()
{
    QFETCH(QByteArray, path);
    // RawStatus is used because a URL class would collapse "/../" before sending; a -1 from it
    // fails the comparison too.
    QCOMPARE(RawStatus(fPort, path), 404);
}

void TestPreview::rootLeadsToTheReader()
{
    const TAnswer answer = Get(fPort, QStringLiteral("/"));
    // The root answers with a redirect to the reader page instead of serving content.
    QCOMPARE(answer.status, 302);
    QCOMPARE(answer.location, QByteArray("/res/raw/reader.html"));
}

QTEST_GUILESS_MAIN(TestPreview)
#include "tst_preview.moc"
