/*
 * Previews a staged magazine through a local HTTP server. Start has TPublish fill a staging
 * folder, then routes "/" to a redirect to the reader page. Every other path goes to a file lookup
 * confined to that folder. The TPublish object, the server, the folder path and the address live
 * and die together. Stop releases them all, and both Start and the destructor call it first.
 */
#include "publish/preview.h"

#include "publish/publish.h"
#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>

namespace {

// This path is both the redirect target for "/" and the path in the address Start returns.
const char kReaderPath[] = "/res/raw/reader.html";

// A request path names a file inside the served folder, or nothing: ".."
// and other ways out of the folder answer 404 like a missing file.
QString FileOfPath(const QString &root, const QString &path)
{
    // The added "/" makes the path absolute, so mid(1) below drops exactly that character; any
    // ".." that survives cleaning is refused.
    const QString clean = QDir::cleanPath(QStringLiteral("/") + path);
    if (clean.contains(QLatin1String("/../")) || clean.endsWith(QLatin1String("/..")))
        return QString();
    const QString file = QDir(root).absoluteFilePath(clean.mid(1));
    // canonicalFilePath resolves links and is empty for a missing file. The prefix includes '/' so
    // that a sibling folder such as "root2" does not pass as inside "root".
    const QString canonical = QFileInfo(file).canonicalFilePath();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonical.isEmpty() || !canonical.startsWith(canonicalRoot + QLatin1Char('/')) ||
        !QFileInfo(canonical).isFile())
        return QString();
    return canonical;
}

QHttpServerResponse Answer(const QString &root, const QString &path)
{
    const QString file = FileOfPath(root, path);
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QHttpServerResponse("text/plain", "not found",
                                   QHttpServerResponder::StatusCode::NotFound);
    // Each request reads the whole file into memory.
    QHttpServerResponse response(PreviewMimeType(file), f.readAll());
    // The author edits and previews again: the browser must not keep old
    // pages.
    response.setHeader("Cache-Control", "no-store");
    return response;
}

} // namespace

QByteArray PreviewMimeType(const QString &fileName)
{
    static const QList<std::pair<const char *, const char *>> types = {
        {"html", "text/html; charset=utf-8"},
        {"css", "text/css"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"xml", "application/xml"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"bmp", "image/bmp"},
        {"pdf", "application/pdf"},
        {"wav", "audio/wav"},
        {"mp3", "audio/mpeg"},
        {"mp4", "video/mp4"},
        {"webm", "video/webm"},
    };
    // The suffix is lower-cased, so "PAGE.JPG" answers image/jpeg. Unknown suffixes fall through
    // to octet-stream.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const auto &[ext, type] : types) {
        if (suffix == QLatin1String(ext))
            return type;
    }
    return "application/octet-stream";
}

quint16 ServeFolder(QHttpServer &server, const QString &folder, quint16 port)
{
    const QString root = QDir(folder).absolutePath();
    server.route(QStringLiteral("/"), QHttpServerRequest::Method::Get, [] {
        QHttpServerResponse response(QHttpServerResponder::StatusCode::Found);
        response.setHeader("Location", kReaderPath);
        return response;
    });
    // FileOfPath adds its own leading "/", so the path works with or without one.
    server.route(QStringLiteral("/<arg>"), QHttpServerRequest::Method::Get,
                 [root](const QUrl &path) { return Answer(root, path.path()); });
    // Port 0 lets the system choose; listen reports the port it got, or 0.
    return server.listen(QHostAddress(QHostAddress::LocalHost), port);
}

TPreview::TPreview() = default;

TPreview::~TPreview()
{
    Stop();
}

QUrl TPreview::Start(TImageInfoPool &pages, TCoverConfig &cover, quint16 port)
{
    Stop();
    auto publish = std::make_unique<TPublish>(&pages, &cover);
    if (!fResourceRoot.isEmpty())
        publish->setResourceRoot(fResourceRoot);
    try {
        // Book type 0 selects TTessaroResource; no publish id is used.
        publish->StageBook(0, QString());
    } catch (const TError &) {
        // Half a staging folder is of no use to a preview.
        if (!publish->stagingFolder().isEmpty())
            DeleteFolder(publish->stagingFolder());
        throw;
    }
    // The folder is recorded only after staging succeeds, so the Stop below can remove it when
    // listening fails.
    fStagingFolder = publish->stagingFolder();
    fPublish = std::move(publish);

    auto server = std::make_unique<QHttpServer>();
    const quint16 bound = ServeFolder(*server, fStagingFolder, port);
    if (bound == 0) {
        Stop();
        throw TError(QStringLiteral("The preview cannot listen on 127.0.0.1, port %1.").arg(port));
    }
    fServer = std::move(server);
    fAddress =
        QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(bound).arg(QLatin1String(kReaderPath)));
    return fAddress;
}

void TPreview::Stop()
{
    // The server goes first, so no request reads files while the folder is being deleted.
    fServer.reset();
    fAddress.clear();
    if (!fStagingFolder.isEmpty() && QFileInfo::exists(fStagingFolder))
        DeleteFolder(fStagingFolder);
    fStagingFolder.clear();
    // TPublish is released last, after the folder is gone.
    fPublish.reset();
}
