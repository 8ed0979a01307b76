# Stands for the system's back callback interface, which the framework this
# code is compiled against does not have yet: the system calls its one method
# for every back gesture or key once the activity has registered it.
.class final Lcom/korvane/vellumet/reader/BackInvoked;
.super Ljava/lang/Object;

.implements Ljava/lang/reflect/InvocationHandler;


.field private final activity:Lcom/korvane/vellumet/reader/MainActivity;


.method public constructor <init>(Lcom/korvane/vellumet/reader/MainActivity;)V
    .registers 2

    invoke-direct {p0}, Ljava/lang/Object;-><init>()V
    iput-object p1, p0, Lcom/korvane/vellumet/reader/BackInvoked;->activity:Lcom/korvane/vellumet/reader/MainActivity;
    return-void
.end method


.method public invoke(Ljava/lang/Object;Ljava/lang/reflect/Method;[Ljava/lang/Object;)Ljava/lang/Object;
    .registers 7

    invoke-virtual {p2}, Ljava/lang/reflect/Method;->getName()Ljava/lang/String;
    move-result-object v0

    const-string v1, "onBackInvoked"
    invoke-virtual {v1, v0}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v1
    if-eqz v1, :not_back
    iget-object v1, p0, Lcom/korvane/vellumet/reader/BackInvoked;->activity:Lcom/korvane/vellumet/reader/MainActivity;
    invoke-virtual {v1}, Lcom/korvane/vellumet/reader/MainActivity;->handleBack()V
    const/4 v1, 0x0
    return-object v1

    # The dispatcher keeps callbacks in lists and compares them: the proxy
    # answers the object methods as the object itself.
    :not_back
    const-string v1, "hashCode"
    invoke-virtual {v1, v0}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v1
    if-eqz v1, :not_hash
    invoke-static {p1}, Ljava/lang/System;->identityHashCode(Ljava/lang/Object;)I
    move-result v1
    invoke-static {v1}, Ljava/lang/Integer;->valueOf(I)Ljava/lang/Integer;
    move-result-object v1
    return-object v1

    :not_hash
    const-string v1, "equals"
    invoke-virtual {v1, v0}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v1
    if-eqz v1, :not_equals
    const/4 v1, 0x0
    aget-object v2, p3, v1
    if-ne p1, v2, :different
    const/4 v1, 0x1
    :different
    invoke-static {v1}, Ljava/lang/Boolean;->valueOf(Z)Ljava/lang/Boolean;
    move-result-object v1
    return-object v1

    :not_equals
    const-string v1, "toString"
    invoke-virtual {v1, v0}, Ljava/lang/String;->equals(Ljava/lang/Object;)Z
    move-result v1
    if-eqz v1, :other
    const-string v1, "VellumetBack"
    return-object v1

    :other
    const/4 v1, 0x0
    return-object v1
.end method
