#pragma once

#include <QString>
#include <QUrl>
#include <memory>

class QHttpServer;
class TImageInfoPool;
class TPublish;
struct TCoverConfig;

// The magazine's reader in the desktop's browser: the build runs up to the
// filled staging folder (no key, nothing packed or signed) and the folder is
// served on the loopback address under the paths the app uses, so the reader
// finds its files exactly as on the device. Without the app's bridge the
// reader opens addresses and mail in the browser and leaves the orientation
// alone.
class TPreview
{
public:
    TPreview();
    ~TPreview();
    TPreview(const TPreview &) = delete;
    TPreview &operator=(const TPreview &) = delete;

    // Stages the pages with the cover configuration (neither is kept) and
    // serves them on 127.0.0.1 at the port (0: any free one). Returns the
    // reader's address. A preview already running is stopped first. Throws
    // TError saying what failed; nothing is left behind then.
    QUrl Start(TImageInfoPool &pages, TCoverConfig &cover, quint16 port = 0);
    // Stops serving and removes the staging folder.
    void Stop();

    bool isRunning() const { return bool(fServer); }
    QUrl address() const { return fAddress; }
    const QString &stagingFolder() const { return fStagingFolder; }

    // Where the app templates lie; empty means the program folder's
    // "Resources/".
    void setResourceRoot(const QString &root) { fResourceRoot = root; }

private:
    // Kept while serving: it holds the staging folder's lock, so that builds
    // running meanwhile leave the folder alone. It no longer reads the pages.
    std::unique_ptr<TPublish> fPublish;
    std::unique_ptr<QHttpServer> fServer;
    QString fStagingFolder;
    QString fResourceRoot;
    QUrl fAddress;
};

// The MIME type the reader's files are answered with, by file name.
QByteArray PreviewMimeType(const QString &fileName);

// Serves the folder's files to GET requests on 127.0.0.1 at the port (0: any
// free one): a path names the file below the folder, "/" leads to the
// reader, anything else (missing, a folder, a way out of it) answers 404.
// Returns the port it listens on, 0 when it cannot listen.
quint16 ServeFolder(QHttpServer &server, const QString &folder, quint16 port);
