#pragma once

class TfrmMain;

#include <QString>

// Gives the window pages whose records the program's page pool owns; their
// picture is the image file, or a made-up name without one.
void AddPages(TfrmMain &window, int count, const QString &image = QString());
