# Hands the space the system bars and a display cutout take from the reader
# to the page as the CSS variables --inset-top, --inset-right, --inset-bottom
# and --inset-left (CSS pixels): apps that target API 35 and newer are drawn
# edge to edge, under those bars.
.class final Lcom/korvane/vellumet/reader/ReaderInsets;
.super Ljava/lang/Object;

.implements Landroid/view/View$OnApplyWindowInsetsListener;


.field private final activity:Lcom/korvane/vellumet/reader/MainActivity;


.method public constructor <init>(Lcom/korvane/vellumet/reader/MainActivity;)V
    .registers 2

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Lcom/korvane/vellumet/reader/ReaderInsets;->activity:Lcom/korvane/vellumet/reader/MainActivity;
    return-void
.end method


# One side in CSS pixels: the larger of the bar and the cutout inset.
.method private static css(IIF)Ljava/lang/String;
    .registers 5

    invoke-static {p0, p1}, Ljava/lang/Math;->max(II)I
    move-result v0
    int-to-float v0, v0
    div-float/2addr v0, p2
    invoke-static {v0}, Ljava/lang/Math;->round(F)I
    move-result v0
    new-instance v1, Ljava/lang/StringBuilder;
    invoke-direct {v1}, Ljava/lang/StringBuilder;-><init>()V
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(I)Ljava/lang/StringBuilder;
    const-string v0, "px"
    invoke-virtual {v1, v0}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v1}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v0
    return-object v0
.end method


.method public onApplyWindowInsets(Landroid/view/View;Landroid/view/WindowInsets;)Landroid/view/WindowInsets;
    .registers 14

    # Cutout insets: left, top, right, bottom in v0..v3, zero before API 28.
    const/4 v0, 0x0
    const/4 v1, 0x0
    const/4 v2, 0x0
    const/4 v3, 0x0
    sget v4, Landroid/os/Build$VERSION;->SDK_INT:I
    const/16 v5, 0x1c
    if-lt v4, v5, :no_cutout
    invoke-virtual {p2}, Landroid/view/WindowInsets;->getDisplayCutout()Landroid/view/DisplayCutout;
    move-result-object v4
    if-eqz v4, :no_cutout
    invoke-virtual {v4}, Landroid/view/DisplayCutout;->getSafeInsetLeft()I
    move-result v0
    invoke-virtual {v4}, Landroid/view/DisplayCutout;->getSafeInsetTop()I
    move-result v1
    invoke-virtual {v4}, Landroid/view/DisplayCutout;->getSafeInsetRight()I
    move-result v2
    invoke-virtual {v4}, Landroid/view/DisplayCutout;->getSafeInsetBottom()I
    move-result v3

    :no_cutout
    invoke-virtual {p1}, Landroid/view/View;->getResources()Landroid/content/res/Resources;
    move-result-object v4
    invoke-virtual {v4}, Landroid/content/res/Resources;->getDisplayMetrics()Landroid/util/DisplayMetrics;
    move-result-object v4
    iget v4, v4, Landroid/util/DisplayMetrics;->density:F

    new-instance v5, Ljava/lang/StringBuilder;
    invoke-direct {v5}, Ljava/lang/StringBuilder;-><init>()V
    const-string v6, "(function(s){s.setProperty('--inset-top','"
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {p2}, Landroid/view/WindowInsets;->getSystemWindowInsetTop()I
    move-result v6
    invoke-static {v6, v1, v4}, Lcom/korvane/vellumet/reader/ReaderInsets;->css(IIF)Ljava/lang/String;
    move-result-object v6
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v6, "');s.setProperty('--inset-right','"
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {p2}, Landroid/view/WindowInsets;->getSystemWindowInsetRight()I
    move-result v6
    invoke-static {v6, v2, v4}, Lcom/korvane/vellumet/reader/ReaderInsets;->css(IIF)Ljava/lang/String;
    move-result-object v6
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v6, "');s.setProperty('--inset-bottom','"
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {p2}, Landroid/view/WindowInsets;->getSystemWindowInsetBottom()I
    move-result v6
    invoke-static {v6, v3, v4}, Lcom/korvane/vellumet/reader/ReaderInsets;->css(IIF)Ljava/lang/String;
    move-result-object v6
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v6, "');s.setProperty('--inset-left','"
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {p2}, Landroid/view/WindowInsets;->getSystemWindowInsetLeft()I
    move-result v6
    invoke-static {v6, v0, v4}, Lcom/korvane/vellumet/reader/ReaderInsets;->css(IIF)Ljava/lang/String;
    move-result-object v6
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    const-string v6, "');})(document.documentElement.style)"
    invoke-virtual {v5, v6}, Ljava/lang/StringBuilder;->append(Ljava/lang/String;)Ljava/lang/StringBuilder;
    invoke-virtual {v5}, Ljava/lang/StringBuilder;->toString()Ljava/lang/String;
    move-result-object v5

    iget-object v6, p0, Lcom/korvane/vellumet/reader/ReaderInsets;->activity:Lcom/korvane/vellumet/reader/MainActivity;
    invoke-virtual {v6, v5}, Lcom/korvane/vellumet/reader/MainActivity;->setInsetsScript(Ljava/lang/String;)V
    return-object p2
.end method
