# Shows a video the page puts into full screen over everything else, and
# takes it away again when the page or the back key ends full screen.
.class public final Lcom/korvane/vellumet/reader/ReaderChrome;
.super Landroid/webkit/WebChromeClient;


.field private final activity:Landroid/app/Activity;

.field private fullScreen:Landroid/view/View;

.field private fullScreenEnded:Landroid/webkit/WebChromeClient$CustomViewCallback;


.method public constructor <init>(Landroid/app/Activity;)V
    .registers 2

    invoke-direct {p0}, Landroid/webkit/WebChromeClient;-><init>()V
    iput-object p1, p0, Lcom/korvane/vellumet/reader/ReaderChrome;->activity:Landroid/app/Activity;
    return-void
.end method


.method private decor()Landroid/view/ViewGroup;
    .registers 2

    iget-object v0, p0, Lcom/korvane/vellumet/reader/ReaderChrome;->activity:Landroid/app/Activity;
    invoke-virtual {v0}, Landroid/app/Activity;->getWindow()Landroid/view/Window;
    move-result-object v0
    invoke-virtual {v0}, Landroid/view/Window;->getDecorView()Landroid/view/View;
    move-result-object v0
    check-cast v0, Landroid/view/ViewGroup;
    return-object v0
.end method


.method public onShowCustomView(Landroid/view/View;Landroid/webkit/WebChromeClient$CustomViewCallback;)V
    .registers 6

    iget-object v0, p0, Lcom/korvane/vellumet/reader/ReaderChrome;->fullScreen:Landroid/view/View;
    if-eqz v0, :show
    # Already showing one: refuse the second.
    invoke-interface {p2}, Landroid/webkit/WebChromeClient$CustomViewCallback;->onCustomViewHidden()V
    return-void

    :show
    iput-object p1, p0, Lcom/korvane/vellumet/reader/ReaderChrome;->fullScreen:Landroid/view/View;
    iput-object p2, p0, Lcom/korvane/vellumet/reader/ReaderChrome;->fullScreenEnded:Landroid/webkit/WebChromeClient$CustomViewCallback;
    const/high16 v0, -0x1000000
    invoke-virtual {p1, v0}, Landroid/view/View;->setBackgroundColor(I)V
    invoke-direct {p0}, Lcom/korvane/vellumet/reader/ReaderChrome;->decor()Landroid/view/ViewGroup;
    move-result-object v0
    new-instance v1, Landroid/widget/FrameLayout$LayoutParams;
    const/4 v2, -0x1
    invoke-direct {v1, v2, v2}, Landroid/widget/FrameLayout$LayoutParams;-><init>(II)V
    invoke-virtual {v0, p1, v1}, Landroid/view/ViewGroup;->addView(Landroid/view/View;Landroid/view/ViewGroup$LayoutParams;)V
    return-void
.end method


.method public onHideCustomView()V
    .registers 3

    iget-object v0, p0, Lcom/korvane/vellumet/reader/ReaderChrome;->fullScreen:Landroid/view/View;
    if-nez v0, :hide
    return-void

    :hide
    invoke-direct {p0}, Lcom/korvane/vellumet/reader/ReaderChrome;->decor()Landroid/view/ViewGroup;
    move-result-object v1
    invoke-virtual {v1, v0}, Landroid/view/ViewGroup;->removeView(Landroid/view/View;)V
    const/4 v0, 0x0
    iput-object v0, p0, Lcom/korvane/vellumet/reader/ReaderChrome;->fullScreen:Landroid/view/View;
    iget-object v1, p0, Lcom/korvane/vellumet/reader/ReaderChrome;->fullScreenEnded:Landroid/webkit/WebChromeClient$CustomViewCallback;
    iput-object v0, p0, Lcom/korvane/vellumet/reader/ReaderChrome;->fullScreenEnded:Landroid/webkit/WebChromeClient$CustomViewCallback;
    if-eqz v1, :done
    invoke-interface {v1}, Landroid/webkit/WebChromeClient$CustomViewCallback;->onCustomViewHidden()V

    :done
    return-void
.end method


# For the back key: true when a full-screen video was showing and has ended.
.method public leaveFullScreen()Z
    .registers 2

    iget-object v0, p0, Lcom/korvane/vellumet/reader/ReaderChrome;->fullScreen:Landroid/view/View;
    if-nez v0, :leave
    const/4 v0, 0x0
    return v0

    :leave
    invoke-virtual {p0}, Lcom/korvane/vellumet/reader/ReaderChrome;->onHideCustomView()V
    const/4 v0, 0x1
    return v0
.end method
