# Receives the reader's answer to the back key: the JSON text "true" when the
# reader handled it.
.class final Lcom/korvane/vellumet/reader/BackCallback;
.super Ljava/lang/Object;

.implements Landroid/webkit/ValueCallback;


.field private final activity:Lcom/korvane/vellumet/reader/MainActivity;


.method public constructor <init>(Lcom/korvane/vellumet/reader/MainActivity;)V
    .registers 2

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Lcom/korvane/vellumet/reader/BackCallback;->activity:Lcom/korvane/vellumet/reader/MainActivity;
    return-void
.end method


.method public onReceiveValue(Ljava/lang/Object;)V
    .registers 4

    const-string v0, "true"
    invoke-virtual {v0, p1}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v0
    if-nez v0, :handled
    iget-object v1, p0, Lcom/korvane/vellumet/reader/BackCallback;->activity:Lcom/korvane/vellumet/reader/MainActivity;
    invoke-virtual {v1}, Lcom/korvane/vellumet/reader/MainActivity;->backNotHandled()V

    :handled
    return-void
.end method
