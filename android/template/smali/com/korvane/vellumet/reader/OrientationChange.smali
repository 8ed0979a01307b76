# Applies a requested screen orientation on the main thread.
.class final Lcom/korvane/vellumet/reader/OrientationChange;
.super Ljava/lang/Object;

.implements Ljava/lang/Runnable;


.field private final activity:Landroid/app/Activity;

.field private final orientation:I


.method public constructor <init>(Landroid/app/Activity;I)V
    .registers 3

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Lcom/korvane/vellumet/reader/OrientationChange;->activity:Landroid/app/Activity;
    iput p2, p0, Lcom/korvane/vellumet/reader/OrientationChange;->orientation:I
    return-void
.end method


.method public run()V
    .registers 3

    iget-object v0, p0, Lcom/korvane/vellumet/reader/OrientationChange;->activity:Landroid/app/Activity;
    iget v1, p0, Lcom/korvane/vellumet/reader/OrientationChange;->orientation:I
    invoke-virtual {v0, v1}, Landroid/app/Activity;->setRequestedOrientation(I)V
    return-void
.end method
