# Serves every entry of the app's own package file below the reader's origin
# (https://appassets.androidplatform.net/res/raw/reader.html is the entry
# res/raw/reader.html), with proper types and byte ranges for media, and sends
# the page's navigations to other addresses out to the apps that handle them.
.class public Lcom/korvane/vellumet/reader/ReaderClient;
.super Landroid/webkit/WebViewClient;


# A host name reserved for apps, so it never reaches the network.
.field private static final HOST:Ljava/lang/String; = "appassets.androidplatform.net"

# File extension to content type, searched as ";ext=".
.field private static final TYPES:Ljava/lang/String; = ";html=text/html;htm=text/html;js=text/javascript;mjs=text/javascript;css=text/css;json=application/json;xml=application/xml;txt=text/plain;png=image/png;jpg=image/jpeg;jpeg=image/jpeg;gif=image/gif;bmp=image/bmp;webp=image/webp;svg=image/svg+xml;ico=image/x-icon;mp3=audio/mpeg;wav=audio/wav;ogg=audio/ogg;oga=audio/ogg;m4a=audio/mp4;aac=audio/aac;amr=audio/amr;mid=audio/midi;midi=audio/midi;mp4=video/mp4;m4v=video/mp4;3gp=video/3gpp;webm=video/webm;ogv=video/ogg;pdf=application/pdf;ttf=font/ttf;otf=font/otf;woff=font/woff;woff2=font/woff2;wasm=application/wasm;"

.field private final activity:Landroid/app/Activity;

.field private final apk:Ljava/util/zip/ZipFile;


.method public constructor <init>(Landroid/app/Activity;Ljava/util/zip/ZipFile;)V
    .registers 3

    invoke-direct {p0}, Landroid/webkit/WebViewClient;-><init>()V
    iput-object p1, p0, Lcom/korvane/vellumet/reader/ReaderClient;->activity:Landroid/app/Activity;
    iput-object p2, p0, Lcom/korvane/vellumet/reader/ReaderClient;->apk:Ljava/util/zip/ZipFile;
    return-void
.end method


.method private static isOwn(Landroid/net/Uri;)Z
    .registers 3

    invoke-virtual {p0}, Landroid/net/Uri;->getHost()Ljava/lang/String;
    move-result-object v0
    sget-object v1, Lcom/korvane/vellumet/reader/ReaderClient;->HOST:Ljava/lang/String;
    invoke-virtual {v1, v0}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v0
    return v0
.end method


# Runs on a background thread of the web view.
.method public shouldInterceptRequest(Landroid/webkit/WebView;Landroid/webkit/WebResourceRequest;)Landroid/webkit/WebResourceResponse;
    .registers 6

    invoke-interface {p2}, Landroid/webkit/WebResourceRequest;->getUrl()Landroid/net/Uri;
    move-result-object v0
    invoke-static {v0}, Lcom/korvane/vellumet/reader/ReaderClient;->isOwn(Landroid/net/Uri;)Z
    move-result v1
    if-nez v1, :own
    const/4 v0, 0x0
    return-object v0

    :own
    invoke-virtual {v0}, Landroid/net/Uri;->getPath()Ljava/lang/String;
    move-result-object v0
    invoke-interface {p2}, Landroid/webkit/WebResourceRequest;->getRequestHeaders()Ljava/util/Map;
    move-result-object v1
    invoke-direct {p0, v0, v1}, Lcom/korvane/vellumet/reader/ReaderClient;->serve(Ljava/lang/String;Ljava/util/Map;)Landroid/webkit/WebResourceResponse;
    move-result-object v0
    return-object v0
.end method


# The reader never leaves its own origin: any other address the page navigates
# to is shown by the app that handles it.
# The insets known before the page was there reach it now.
.method public onPageFinished(Landroid/webkit/WebView;Ljava/lang/String;)V
    .registers 4

    iget-object v0, p0, Lcom/korvane/vellumet/reader/ReaderClient;->activity:Landroid/app/Activity;
    instance-of v1, v0, Lcom/korvane/vellumet/reader/MainActivity;
    if-eqz v1, :done
    check-cast v0, Lcom/korvane/vellumet/reader/MainActivity;
    invoke-virtual {v0}, Lcom/korvane/vellumet/reader/MainActivity;->applyInsets()V

    :done
    return-void
.end method


.method public shouldOverrideUrlLoading(Landroid/webkit/WebView;Ljava/lang/String;)Z
    .registers 6

    invoke-static {p2}, Landroid/net/Uri;->parse(Ljava/lang/String;)Landroid/net/Uri;
    move-result-object v0
    invoke-static {v0}, Lcom/korvane/vellumet/reader/ReaderClient;->isOwn(Landroid/net/Uri;)Z
    move-result v1
    if-eqz v1, :elsewhere
    const/4 v0, 0x0
    return v0

    :elsewhere
    new-instance v1, Lcom/korvane/vellumet/reader/ReaderBridge;
    iget-object v2, p0, Lcom/korvane/vellumet/reader/ReaderClient;->activity:Landroid/app/Activity;
    invoke-direct {v1, v2}, Lcom/korvane/vellumet/reader/ReaderBridge;-><init>(Landroid/app/Activity;)V
    invoke-virtual {v1, p2}, Lcom/korvane/vellumet/reader/ReaderBridge;->openUrl(Ljava/lang/String;)Z
    const/4 v0, 0x1
    return v0
.end method


# Newer systems ask with the request; frames inside the page (embedded web
# video) load where they are.
.method public shouldOverrideUrlLoading(Landroid/webkit/WebView;Landroid/webkit/WebResourceRequest;)Z
    .registers 4

    invoke-interface {p2}, Landroid/webkit/WebResourceRequest;->isForMainFrame()Z
    move-result v0
    if-nez v0, :main_frame
    const/4 v0, 0x0
    return v0

    :main_frame
    invoke-interface {p2}, Landroid/webkit/WebResourceRequest;->getUrl()Landroid/net/Uri;
    move-result-object v0
    invoke-virtual {v0}, Landroid/net/Uri;->toString()Ljava/lang/String;
    move-result-object v0
    invoke-virtual {p0, p1, v0}, Lcom/korvane/vellumet/reader/ReaderClient;->shouldOverrideUrlLoading(Landroid/webkit/WebView;Ljava/lang/String;)Z
    move-result v0
    return v0
.end method


# The response for one path below the origin: the package entry of that name,
# whole or from the first byte of a "Range: bytes=N-" request, or an empty
# 404, 416 or 500 response.
.method private serve(Ljava/lang/String;Ljava/util/Map;)Landroid/webkit/WebResourceResponse;
    .registers 19

    # Instructions reach only the first sixteen registers directly.
    move-object/from16 v7, p0
    move-object/from16 v5, p1
    new-instance v15, Ljava/util/HashMap;
    invoke-direct {v15}, Ljava/util/HashMap;-><init>()V

    :try_start
    if-eqz v5, :not_found
    const-string v0, "/"
    invoke-virtual {v5, v0}, Ljava/lang/String;->startsWith(Ljava/lang/String;)Z
    move-result v0
    if-eqz v0, :not_found
    const/4 v0, 0x1
    invoke-virtual {v5, v0}, Ljava/lang/String;->substring(I)Ljava/lang/String;
    move-result-object v5

    iget-object v0, v7, Lcom/korvane/vellumet/reader/ReaderClient;->apk:Ljava/util/zip/ZipFile;
    invoke-virtual {v0, v5}, Ljava/util/zip/ZipFile;->getEntry(Ljava/lang/String;)Ljava/util/zip/ZipEntry;
    move-result-object v8
    if-eqz v8, :not_found
    invoke-virtual {v8}, Ljava/util/zip/ZipEntry;->isDirectory()Z
    move-result v0
    if-nez v0, :not_found

    invoke-static {v5}, Lcom/korvane/vellumet/reader/ReaderClient;->mimeType(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v9
    invoke-static {v9}, Lcom/korvane/vellumet/reader/ReaderClient;->encodingOf(Ljava/lang/String;)Ljava/lang/String;
    move-result-object v10
    invoke-virtual {v8}, Ljava/util/zip/ZipEntry;->getSize()J
    move-result-wide v11
    invoke-static/range {p2 .. p2}, Lcom/korvane/vellumet/reader/ReaderClient;->rangeStart(Ljava/util/Map;)J
    move-result-wide v13

    const-string v0, "Accept-Ranges"
    const-string v1, "bytes"
    invoke-interface {v15, v0, v1}, Ljava/util/Map;->put(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;

    iget-object v0, v7, Lcom/korvane/vellumet/reader/ReaderClient;->apk:Ljava/util/zip/ZipFile;
    invoke-virtual {v0, v8}, Ljava/util/zip/ZipFile;->getInputStream(Ljava/util/zip/ZipEntry;)Ljava/io/InputStream;
    move-result-object v6

    const-wide/16 v1, 0x0
    cmp-long v0, v11, v1
    if-ltz v0, :whole_unknown_length
    cmp-long v0, v13, v1
    if-ltz v0, :whole
    cmp-long v0, v13, v11
    if-gez v0, :unsatisfiable

    invoke-static {v6, v13, v14}, Lcom/korvane/vellumet/reader/ReaderClient;->skipFully(Ljava/io/InputStream;J)V
    const-string v0, "Content-Range"
    new-instance v1, Ljava/lang/StringBuilder;
    const-string v2, "bytes "
    invoke-direct {v1, v2}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v1, v13, v14}, Ljava/lang/StringBuilder;->append(J)Ljava/lang/StringBuilder;
    const-string v2, "-"
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-wide/16 v2, 0x1
    sub-long v2, v11, v2
    invoke-virtual {v1, v2, v3}, Ljava/lang/StringBuilder;->append(J)Ljava/lang/StringBuilder;
    const-string v2, "/"
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1, v11, v12}, Ljava/lang/StringBuilder;->append(J)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-interface {v15, v0, v1}, Ljava/util/Map;->put(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;
    const-string v0, "Content-Length"
    sub-long v1, v11, v13
    invoke-static {v1, v2}, Ljava/lang/String;->valueOf(J)Ljava/lang/String;
    move-result-object v1
    invoke-interface {v15, v0, v1}, Ljava/util/Map;->put(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;
    const/16 v3, 0xce
    const-string v4, "Partial Content"
    goto :respond

    :whole
    const-string v0, "Content-Length"
    invoke-static {v11, v12}, Ljava/lang/String;->valueOf(J)Ljava/lang/String;
    move-result-object v1
    invoke-interface {v15, v0, v1}, Ljava/util/Map;->put(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;

    :whole_unknown_length
    const/16 v3, 0xc8
    const-string v4, "OK"
    goto :respond

    :unsatisfiable
    invoke-virtual {v6}, Ljava/io/InputStream;->close()V
    const-string v0, "Content-Range"
    new-instance v1, Ljava/lang/StringBuilder;
    const-string v2, "bytes */"
    invoke-direct {v1, v2}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v1, v11, v12}, Ljava/lang/StringBuilder;->append(J)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    invoke-interface {v15, v0, v1}, Ljava/util/Map;->put(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;
    const/16 v3, 0x1a0
    const-string v4, "Range Not Satisfiable"
    goto :empty
    :try_end
    .catch Ljava/lang/Exception; {:try_start .. :try_end} :failed

    :not_found
    const/16 v3, 0x194
    const-string v4, "Not Found"
    goto :empty

    # A closed package file (the activity is gone) or a damaged entry.
    :failed
    const/16 v3, 0x1f4
    const-string v4, "Internal Server Error"

    :empty
    const-string v9, "text/plain"
    const-string v10, "utf-8"
    new-instance v6, Ljava/io/ByteArrayInputStream;
    const/4 v0, 0x0
    new-array v0, v0, [B
    invoke-direct {v6, v0}, Ljava/io/ByteArrayInputStream;-><init>([B)V

    :respond
    move-object v1, v9
    move-object v2, v10
    move-object v5, v15
    new-instance v0, Landroid/webkit/WebResourceResponse;
    invoke-direct/range {v0 .. v6}, Landroid/webkit/WebResourceResponse;-><init>(Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;Ljava/util/Map;Ljava/io/InputStream;)V
    return-object v0
.end method


# The first byte asked for by a "Range: bytes=N-" or "bytes=N-M" header, or -1
# when there is no such header (suffix ranges are answered with everything).
.method private static rangeStart(Ljava/util/Map;)J
    .registers 7

    if-eqz p0, :none
    const-string v0, "Range"
    invoke-interface {p0, v0}, Ljava/util/Map;->get(Ljava/lang/Object;)Ljava/lang/Object;
    move-result-object v0
    if-nez v0, :have
    const-string v0, "range"
    invoke-interface {p0, v0}, Ljava/util/Map;->get(Ljava/lang/Object;)Ljava/lang/Object;
    move-result-object v0
    if-eqz v0, :none

    :have
    check-cast v0, Ljava/lang/String;
    invoke-virtual {v0}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v0
    const-string v1, "bytes="
    invoke-virtual {v0, v1}, Ljava/lang/String;->startsWith(Ljava/lang/String;)Z
    move-result v2
    if-eqz v2, :none
    const/16 v2, 0x2d
    invoke-virtual {v0, v2}, Ljava/lang/String;->indexOf(I)I
    move-result v2
    const/4 v3, 0x6
    if-le v2, v3, :none

    :try_start
    invoke-virtual {v0, v3, v2}, Ljava/lang/String;->substring(II)Ljava/lang/String;
    move-result-object v0
    invoke-virtual {v0}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Ljava/lang/Long;->parseLong(Ljava/lang/String;)J
    move-result-wide v4
    :try_end
    .catch Ljava/lang/NumberFormatException; {:try_start .. :try_end} :none
    return-wide v4

    :none
    const-wide/16 v0, -0x1
    return-wide v0
.end method


.method private static skipFully(Ljava/io/InputStream;J)V
    .registers 9

    :loop
    const-wide/16 v0, 0x0
    cmp-long v2, p1, v0
    if-lez v2, :more
    return-void

    :more
    invoke-virtual {p0, p1, p2}, Ljava/io/InputStream;->skip(J)J
    move-result-wide v3
    cmp-long v2, v3, v0
    if-gtz v2, :skipped
    # skip() may make no progress without being at the end; read() tells.
    invoke-virtual {p0}, Ljava/io/InputStream;->read()I
    move-result v2
    if-gez v2, :one
    new-instance v0, Ljava/io/EOFException;
    invoke-direct {v0}, Ljava/io/EOFException;-><init>()V
    throw v0

    :one
    const-wide/16 v3, 0x1

    :skipped
    sub-long p1, p1, v3
    goto :loop
.end method


.method private static mimeType(Ljava/lang/String;)Ljava/lang/String;
    .registers 6

    const/16 v0, 0x2e
    invoke-virtual {p0, v0}, Ljava/lang/String;->lastIndexOf(I)I
    move-result v0
    if-ltz v0, :unknown
    add-int/lit8 v0, v0, 0x1
    invoke-virtual {p0, v0}, Ljava/lang/String;->substring(I)Ljava/lang/String;
    move-result-object v0
    sget-object v1, Ljava/util/Locale;->ROOT:Ljava/util/Locale;
    invoke-virtual {v0, v1}, Ljava/lang/String;->toLowerCase(Ljava/util/Locale;)Ljava/lang/String;
    move-result-object v0
    new-instance v1, Ljava/lang/StringBuilder;
    const-string v2, ";"
    invoke-direct {v1, v2}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v2, "="
    invoke-virtual {v1, v2}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0

    sget-object v1, Lcom/korvane/vellumet/reader/ReaderClient;->TYPES:Ljava/lang/String;
    invoke-virtual {v1, v0}, Ljava/lang/String;->indexOf(Ljava/lang/String;)I
    move-result v2
    if-ltz v2, :unknown
    invoke-virtual {v0}, Ljava/lang/String;->length()I
    move-result v3
    add-int/2addr v2, v3
    const/16 v3, 0x3b
    invoke-virtual {v1, v3, v2}, Ljava/lang/String;->indexOf(II)I
    move-result v3
    invoke-virtual {v1, v2, v3}, Ljava/lang/String;->substring(II)Ljava/lang/String;
    move-result-object v0
    return-object v0

    :unknown
    const-string v0, "application/octet-stream"
    return-object v0
.end method


# Text is written as UTF-8 throughout the package.
.method private static encodingOf(Ljava/lang/String;)Ljava/lang/String;
    .registers 3

    const-string v0, "text/"
    invoke-virtual {p0, v0}, Ljava/lang/String;->startsWith(Ljava/lang/String;)Z
    move-result v0
    if-nez v0, :text
    const-string v0, "json"
    invoke-virtual {p0, v0}, Ljava/lang/String;->endsWith(Ljava/lang/String;)Z
    move-result v0
    if-nez v0, :text
    const-string v0, "xml"
    invoke-virtual {p0, v0}, Ljava/lang/String;->endsWith(Ljava/lang/String;)Z
    move-result v0
    if-nez v0, :text
    const/4 v0, 0x0
    return-object v0

    :text
    const-string v0, "utf-8"
    return-object v0
.end method
