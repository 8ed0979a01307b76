#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QString>

// An animated GIF whose frame i is filled with frameColours[i] (at most four
// colours), looping forever with the given delay per frame.
QByteArray MakeAnimatedGif(const QList<QRgb> &frameColours, int width = 4, int height = 3,
                           int delayHundredths = 10);

// Writes MakeAnimatedGif to path; false when the file cannot be written.
bool WriteAnimatedGif(const QString &path, const QList<QRgb> &frameColours);
