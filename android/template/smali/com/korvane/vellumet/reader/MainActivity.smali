# The magazine app's only screen: one web view showing the reader page. Every
# file of the app's own package is served to it below one made-up https origin,
# so the reader, the magazine's assets and the PDF renderer share that origin
# whatever package name the build gave the app.
.class public Lcom/korvane/vellumet/reader/MainActivity;
.super Landroid/app/Activity;


.field private apk:Ljava/util/zip/ZipFile;

.field private web:Landroid/webkit/WebView;

.field private chrome:Lcom/korvane/vellumet/reader/ReaderChrome;

.field private insetsScript:Ljava/lang/String;


.method public constructor <init>()V
    .registers 1

    invoke-direct {p0}, Landroid/app/Activity;-><init>()V

    return-void
.end method


.method protected onCreate(Landroid/os/Bundle;)V
    .registers 6

    invoke-super {p0, p1}, Landroid/app/Activity;->onCreate(Landroid/os/Bundle;)V

    # Without its own package file the app has nothing to show.
    :try_open_start
    new-instance v0, Ljava/util/zip/ZipFile;
    invoke-virtual {p0}, Lcom/korvane/vellumet/reader/MainActivity;->getApplicationInfo()Landroid/content/pm/ApplicationInfo;
    move-result-object v1
    iget-object v1, v1, Landroid/content/pm/ApplicationInfo;->sourceDir:Ljava/lang/String;
    invoke-direct {v0, v1}, Ljava/util/zip/ZipFile;-><init>(Ljava/lang/String;)V
    :try_open_end
    .catch Ljava/io/IOException; {:try_open_start .. :try_open_end} :cannot_open

    iput-object v0, p0, Lcom/korvane/vellumet/reader/MainActivity;->apk:Ljava/util/zip/ZipFile;

    # layout/main and id/reader, fixed by res/values/public.xml
    const v1, 0x7f030000
    invoke-virtual {p0, v1}, Lcom/korvane/vellumet/reader/MainActivity;->setContentView(I)V

    const v1, 0x7f040000
    invoke-virtual {p0, v1}, Lcom/korvane/vellumet/reader/MainActivity;->findViewById(I)Landroid/view/View;
    move-result-object v1
    check-cast v1, Landroid/webkit/WebView;
    iput-object v1, p0, Lcom/korvane/vellumet/reader/MainActivity;->web:Landroid/webkit/WebView;

    invoke-virtual {v1}, Landroid/webkit/WebView;->getSettings()Landroid/webkit/WebSettings;
    move-result-object v2
    const/4 v3, 0x1
    invoke-virtual {v2, v3}, Landroid/webkit/WebSettings;->setJavaScriptEnabled(Z)V
    # Bookmarks and the last page read are kept in local storage.
    invoke-virtual {v2, v3}, Landroid/webkit/WebSettings;->setDomStorageEnabled(Z)V
    const/4 v3, 0x0
    # Page audio starts when a page is turned to, not only after a tap.
    invoke-virtual {v2, v3}, Landroid/webkit/WebSettings;->setMediaPlaybackRequiresUserGesture(Z)V
    invoke-virtual {v2, v3}, Landroid/webkit/WebSettings;->setAllowFileAccess(Z)V
    invoke-virtual {v2, v3}, Landroid/webkit/WebSettings;->setAllowContentAccess(Z)V
    # The reader zooms its pages itself.
    invoke-virtual {v2, v3}, Landroid/webkit/WebSettings;->setSupportZoom(Z)V
    invoke-virtual {v2, v3}, Landroid/webkit/WebSettings;->setBuiltInZoomControls(Z)V
    invoke-virtual {v2, v3}, Landroid/webkit/WebSettings;->setDisplayZoomControls(Z)V
    # Authors' web pictures and media may still be plain http.
    const/4 v3, 0x2
    invoke-virtual {v2, v3}, Landroid/webkit/WebSettings;->setMixedContentMode(I)V
    # The reader lays out its pages itself; the system font size must not scale them.
    const/16 v3, 0x64
    invoke-virtual {v2, v3}, Landroid/webkit/WebSettings;->setTextZoom(I)V

    new-instance v2, Lcom/korvane/vellumet/reader/ReaderClient;
    invoke-direct {v2, p0, v0}, Lcom/korvane/vellumet/reader/ReaderClient;-><init>(Landroid/app/Activity;Ljava/util/zip/ZipFile;)V
    invoke-virtual {v1, v2}, Landroid/webkit/WebView;->setWebViewClient(Landroid/webkit/WebViewClient;)V

    new-instance v2, Lcom/korvane/vellumet/reader/ReaderChrome;
    invoke-direct {v2, p0}, Lcom/korvane/vellumet/reader/ReaderChrome;-><init>(Landroid/app/Activity;)V
    iput-object v2, p0, Lcom/korvane/vellumet/reader/MainActivity;->chrome:Lcom/korvane/vellumet/reader/ReaderChrome;
    invoke-virtual {v1, v2}, Landroid/webkit/WebView;->setWebChromeClient(Landroid/webkit/WebChromeClient;)V

    new-instance v2, Lcom/korvane/vellumet/reader/ReaderBridge;
    invoke-direct {v2, p0}, Lcom/korvane/vellumet/reader/ReaderBridge;-><init>(Landroid/app/Activity;)V
    const-string v3, "VellumetBridge"
    invoke-virtual {v1, v2, v3}, Landroid/webkit/WebView;->addJavascriptInterface(Ljava/lang/Object;Ljava/lang/String;)V

    new-instance v2, Lcom/korvane/vellumet/reader/ReaderInsets;
    invoke-direct {v2, p0}, Lcom/korvane/vellumet/reader/ReaderInsets;-><init>(Lcom/korvane/vellumet/reader/MainActivity;)V
    invoke-virtual {v1, v2}, Landroid/webkit/WebView;->setOnApplyWindowInsetsListener(Landroid/view/View$OnApplyWindowInsetsListener;)V

    invoke-direct {p0}, Lcom/korvane/vellumet/reader/MainActivity;->registerBackCallback()V

    const-string v2, "https://appassets.androidplatform.net/res/raw/reader.html"
    invoke-virtual {v1, v2}, Landroid/webkit/WebView;->loadUrl(Ljava/lang/String;)V
    return-void

    :cannot_open
    invoke-virtual {p0}, Lcom/korvane/vellumet/reader/MainActivity;->finish()V
    return-void
.end method


.method protected onPause()V
    .registers 2

    # A hidden page stops its audio and animations.
    iget-object v0, p0, Lcom/korvane/vellumet/reader/MainActivity;->web:Landroid/webkit/WebView;
    if-eqz v0, :done
    invoke-virtual {v0}, Landroid/webkit/WebView;->onPause()V

    :done
    invoke-super {p0}, Landroid/app/Activity;->onPause()V
    return-void
.end method


.method protected onResume()V
    .registers 2

    invoke-super {p0}, Landroid/app/Activity;->onResume()V
    iget-object v0, p0, Lcom/korvane/vellumet/reader/MainActivity;->web:Landroid/webkit/WebView;
    if-eqz v0, :done
    invoke-virtual {v0}, Landroid/webkit/WebView;->onResume()V

    :done
    return-void
.end method


.method protected onDestroy()V
    .registers 2

    iget-object v0, p0, Lcom/korvane/vellumet/reader/MainActivity;->web:Landroid/webkit/WebView;
    if-eqz v0, :web_done
    invoke-virtual {v0}, Landroid/webkit/WebView;->destroy()V
    const/4 v0, 0x0
    iput-object v0, p0, Lcom/korvane/vellumet/reader/MainActivity;->web:Landroid/webkit/WebView;

    :web_done
    iget-object v0, p0, Lcom/korvane/vellumet/reader/MainActivity;->apk:Ljava/util/zip/ZipFile;
    if-eqz v0, :apk_done

    :try_close_start
    invoke-virtual {v0}, Ljava/util/zip/ZipFile;->close()V
    :try_close_end
    .catch Ljava/io/IOException; {:try_close_start .. :try_close_end} :apk_done

    :apk_done
    invoke-super {p0}, Landroid/app/Activity;->onDestroy()V
    return-void
.end method


# From API 33 the system tells a registered callback of the back gesture,
# and from API 36 it no longer calls onBackPressed for apps that target it.
# The framework this code is built against predates that callback, so it is
# looked up and registered by reflection; where that fails (older systems)
# the key keeps arriving at onBackPressed.
.method private registerBackCallback()V
    .registers 9

    sget v0, Landroid/os/Build$VERSION;->SDK_INT:I
    const/16 v1, 0x21
    if-lt v0, v1, :done

    :try_start
    const-string v0, "android.window.OnBackInvokedCallback"
    invoke-static {v0}, Ljava/lang/Class;->forName(Ljava/lang/String;)Ljava/lang/Class;
    move-result-object v0

    const/4 v1, 0x1
    new-array v2, v1, [Ljava/lang/Class;
    const/4 v3, 0x0
    aput-object v0, v2, v3
    invoke-virtual {p0}, Ljava/lang/Object;->getClass()Ljava/lang/Class;
    move-result-object v4
    invoke-virtual {v4}, Ljava/lang/Class;->getClassLoader()Ljava/lang/ClassLoader;
    move-result-object v4
    new-instance v5, Lcom/korvane/vellumet/reader/BackInvoked;
    invoke-direct {v5, p0}, Lcom/korvane/vellumet/reader/BackInvoked;-><init>(Lcom/korvane/vellumet/reader/MainActivity;)V
    invoke-static {v4, v2, v5}, Ljava/lang/reflect/Proxy;->newProxyInstance(Ljava/lang/ClassLoader;[Ljava/lang/Class;Ljava/lang/reflect/InvocationHandler;)Ljava/lang/Object;
    move-result-object v5

    # getOnBackInvokedDispatcher()
    const-class v4, Landroid/app/Activity;
    const-string v6, "getOnBackInvokedDispatcher"
    new-array v7, v3, [Ljava/lang/Class;
    invoke-virtual {v4, v6, v7}, Ljava/lang/Class;->getMethod(Ljava/lang/String;[Ljava/lang/Class;)Ljava/lang/reflect/Method;
    move-result-object v4
    new-array v7, v3, [Ljava/lang/Object;
    invoke-virtual {v4, p0, v7}, Ljava/lang/reflect/Method;->invoke(Ljava/lang/Object;[Ljava/lang/Object;)Ljava/lang/Object;
    move-result-object v4

    # registerOnBackInvokedCallback(PRIORITY_DEFAULT, callback), looked up on
    # the public interface rather than the dispatcher's hidden class.
    const-string v6, "android.window.OnBackInvokedDispatcher"
    invoke-static {v6}, Ljava/lang/Class;->forName(Ljava/lang/String;)Ljava/lang/Class;
    move-result-object v6
    const/4 v7, 0x2
    new-array v7, v7, [Ljava/lang/Class;
    sget-object v8, Ljava/lang/Integer;->TYPE:Ljava/lang/Class;
    aput-object v8, v7, v3
    aput-object v0, v7, v1
    const-string v8, "registerOnBackInvokedCallback"
    invoke-virtual {v6, v8, v7}, Ljava/lang/Class;->getMethod(Ljava/lang/String;[Ljava/lang/Class;)Ljava/lang/reflect/Method;
    move-result-object v6
    const/4 v7, 0x2
    new-array v7, v7, [Ljava/lang/Object;
    invoke-static {v3}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v8
    aput-object v8, v7, v3
    aput-object v5, v7, v1
    invoke-virtual {v6, v4, v7}, Ljava/lang/reflect/Method;->invoke(Ljava/lang/Object;[Ljava/lang/Object;)Ljava/lang/Object;
    :try_end
    .catch Ljava/lang/Exception; {:try_start .. :try_end} :done

    :done
    return-void
.end method


# Keeps the page's inset variables and hands them to the page at once; a
# page still loading gets them again when it has finished (applyInsets).
.method public setInsetsScript(Ljava/lang/String;)V
    .registers 2

    iput-object p1, p0, Lcom/korvane/vellumet/reader/MainActivity;->insetsScript:Ljava/lang/String;
    invoke-virtual {p0}, Lcom/korvane/vellumet/reader/MainActivity;->applyInsets()V
    return-void
.end method


.method public applyInsets()V
    .registers 4

    iget-object v0, p0, Lcom/korvane/vellumet/reader/MainActivity;->web:Landroid/webkit/WebView;
    iget-object v1, p0, Lcom/korvane/vellumet/reader/MainActivity;->insetsScript:Ljava/lang/String;
    if-eqz v0, :done
    if-eqz v1, :done
    const/4 v2, 0x0
    invoke-virtual {v0, v1, v2}, Landroid/webkit/WebView;->evaluateJavascript(Ljava/lang/String;Landroid/webkit/ValueCallback;)V

    :done
    return-void
.end method


.method public onBackPressed()V
    .registers 1

    invoke-virtual {p0}, Lcom/korvane/vellumet/reader/MainActivity;->handleBack()V
    return-void
.end method


# The back key or gesture first ends a full-screen video, then asks the
# reader (closing a panel, going back to the cover); only when the reader
# does not take it does it go back or leave the app.
.method public handleBack()V
    .registers 4

    iget-object v0, p0, Lcom/korvane/vellumet/reader/MainActivity;->web:Landroid/webkit/WebView;
    if-nez v0, :ask_reader
    invoke-super {p0}, Landroid/app/Activity;->onBackPressed()V
    return-void

    :ask_reader
    iget-object v1, p0, Lcom/korvane/vellumet/reader/MainActivity;->chrome:Lcom/korvane/vellumet/reader/ReaderChrome;
    invoke-virtual {v1}, Lcom/korvane/vellumet/reader/ReaderChrome;->leaveFullScreen()Z
    move-result v1
    if-eqz v1, :not_full_screen
    return-void

    :not_full_screen
    const-string v1, "(function(){try{var r=window.VellumetReader;return !!(r&&r.back&&r.back());}catch(e){return false;}})()"
    new-instance v2, Lcom/korvane/vellumet/reader/BackCallback;
    invoke-direct {v2, p0}, Lcom/korvane/vellumet/reader/BackCallback;-><init>(Lcom/korvane/vellumet/reader/MainActivity;)V
    invoke-virtual {v0, v1, v2}, Landroid/webkit/WebView;->evaluateJavascript(Ljava/lang/String;Landroid/webkit/ValueCallback;)V
    return-void
.end method


# Called on the main thread when the reader did not handle the back key.
.method public backNotHandled()V
    .registers 3

    iget-object v0, p0, Lcom/korvane/vellumet/reader/MainActivity;->web:Landroid/webkit/WebView;
    if-eqz v0, :leave
    invoke-virtual {v0}, Landroid/webkit/WebView;->canGoBack()Z
    move-result v1
    if-eqz v1, :leave
    invoke-virtual {v0}, Landroid/webkit/WebView;->goBack()V
    return-void

    :leave
    invoke-super {p0}, Landroid/app/Activity;->onBackPressed()V
    return-void
.end method
