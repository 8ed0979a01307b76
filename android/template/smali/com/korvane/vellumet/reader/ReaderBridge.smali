# What the reader page cannot do by itself, offered to it as the script object
# VellumetBridge. The web view calls these methods on its own background
# thread; each of them only hands a request to the system. Frames of other
# sites inside the page (embedded web video) see this object too, so it offers
# nothing a link could not do.
.class public final Lcom/korvane/vellumet/reader/ReaderBridge;
.super Ljava/lang/Object;


# Schemes an address may have to be handed to another app: web pages, mail,
# telephone, messages, maps and the app store. Anything else (files, content
# of other apps, intents) stays closed to the page.
.field private static final OPEN_SCHEMES:Ljava/lang/String; = ",http,https,mailto,tel,sms,geo,market,"

.field private final activity:Landroid/app/Activity;


.method public constructor <init>(Landroid/app/Activity;)V
    .registers 2

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Lcom/korvane/vellumet/reader/ReaderBridge;->activity:Landroid/app/Activity;
    return-void
.end method


# Shows the address in the app that handles it (normally the browser).
# Returns false when the address is refused or no app takes it.
.method public openUrl(Ljava/lang/String;)Z
    .registers 6
    .annotation runtime Landroid/webkit/JavascriptInterface;
    .end annotation

    if-eqz p1, :refused

    :try_start
    invoke-virtual {p1}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v0
    invoke-static {v0}, Landroid/net/Uri;->parse(Ljava/lang/String;)Landroid/net/Uri;
    move-result-object v0
    invoke-virtual {v0}, Landroid/net/Uri;->getScheme()Ljava/lang/String;
    move-result-object v1
    if-eqz v1, :refused
    const/16 v2, 0x2c
    invoke-virtual {v1, v2}, Ljava/lang/String;->indexOf(I)I
    move-result v2
    if-gez v2, :refused

    sget-object v2, Ljava/util/Locale;->ROOT:Ljava/util/Locale;
    invoke-virtual {v1, v2}, Ljava/lang/String;->toLowerCase(Ljava/util/Locale;)Ljava/lang/String;
    move-result-object v1
    new-instance v2, Ljava/lang/StringBuilder;
    const-string v3, ","
    invoke-direct {v2, v3}, Ljava/lang/StringBuilder;-><init>(Ljava/lang/String;)V
    invoke-virtual {v2, v1}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2, v3}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v2}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v1
    sget-object v2, Lcom/korvane/vellumet/reader/ReaderBridge;->OPEN_SCHEMES:Ljava/lang/String;
    invoke-virtual {v2, v1}, Ljava/lang/String;->contains(Ljava/lang/CharSequence;)Z
    move-result v1
    if-eqz v1, :refused

    new-instance v1, Landroid/content/Intent;
    const-string v2, "android.intent.action.VIEW"
    invoke-direct {v1, v2, v0}, Landroid/content/Intent;-><init>(Ljava/lang/String;Landroid/net/Uri;)V
    iget-object v2, p0, Lcom/korvane/vellumet/reader/ReaderBridge;->activity:Landroid/app/Activity;
    invoke-virtual {v2, v1}, Landroid/app/Activity;->startActivity(Landroid/content/Intent;)V
    :try_end
    .catch Ljava/lang/RuntimeException; {:try_start .. :try_end} :refused

    const/4 v0, 0x1
    return v0

    :refused
    const/4 v0, 0x0
    return v0
.end method


# Starts a new mail to the address (with or without a leading "mailto:").
# Returns false when there is no address or no mail app.
.method public openMail(Ljava/lang/String;)Z
    .registers 6
    .annotation runtime Landroid/webkit/JavascriptInterface;
    .end annotation

    if-eqz p1, :refused

    :try_start
    invoke-virtual {p1}, Ljava/lang/String;->trim()Ljava/lang/String;
    move-result-object v0
    const-string v1, "mailto:"
    invoke-virtual {v0, v1}, Ljava/lang/String;->startsWith(Ljava/lang/String;)Z
    move-result v2
    if-eqz v2, :bare
    invoke-virtual {v1}, Ljava/lang/String;->length()I
    move-result v2
    invoke-virtual {v0, v2}, Ljava/lang/String;->substring(I)Ljava/lang/String;
    move-result-object v0

    :bare
    invoke-virtual {v0}, Ljava/lang/String;->isEmpty()Z
    move-result v2
    if-nez v2, :refused

    const-string v1, "mailto"
    const/4 v2, 0x0
    invoke-static {v1, v0, v2}, Landroid/net/Uri;->fromParts(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Landroid/net/Uri;
    move-result-object v0
    new-instance v1, Landroid/content/Intent;
    const-string v2, "android.intent.action.SENDTO"
    invoke-direct {v1, v2, v0}, Landroid/content/Intent;-><init>(Ljava/lang/String;Landroid/net/Uri;)V
    iget-object v2, p0, Lcom/korvane/vellumet/reader/ReaderBridge;->activity:Landroid/app/Activity;
    invoke-virtual {v2, v1}, Landroid/app/Activity;->startActivity(Landroid/content/Intent;)V
    :try_end
    .catch Ljava/lang/RuntimeException; {:try_start .. :try_end} :refused

    const/4 v0, 0x1
    return v0

    :refused
    const/4 v0, 0x0
    return v0
.end method


# Keeps the screen in one orientation: "portrait" (or "0"), "landscape" (or
# "1"); anything else lets it follow the device again. Either way round of
# the kept orientation is allowed.
.method public setOrientation(Ljava/lang/String;)V
    .registers 5
    .annotation runtime Landroid/webkit/JavascriptInterface;
    .end annotation

    const/4 v0, -0x1
    if-eqz p1, :apply

    const-string v1, "portrait"
    invoke-virtual {v1, p1}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v1
    if-nez v1, :portrait
    const-string v1, "0"
    invoke-virtual {v1, p1}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v1
    if-nez v1, :portrait
    const-string v1, "landscape"
    invoke-virtual {v1, p1}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v1
    if-nez v1, :landscape
    const-string v1, "1"
    invoke-virtual {v1, p1}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v1
    if-nez v1, :landscape
    goto :apply

    :portrait
    const/4 v0, 0x7
    goto :apply

    :landscape
    const/4 v0, 0x6

    :apply
    iget-object v1, p0, Lcom/korvane/vellumet/reader/ReaderBridge;->activity:Landroid/app/Activity;
    new-instance v2, Lcom/korvane/vellumet/reader/OrientationChange;
    invoke-direct {v2, v1, v0}, Lcom/korvane/vellumet/reader/OrientationChange;-><init>(Landroid/app/Activity;I)V
    invoke-virtual {v1, v2}, Landroid/app/Activity;->runOnUiThread(Ljava/lang/Runnable;)V
    return-void
.end method

