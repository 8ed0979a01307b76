#pragma once

#include <QStringList>

class QWidget;

// Where pages come from: each source asks the user for its input and returns
// the picture paths in page order, empty when cancelled.
class TImageSource
{
public:
    virtual ~TImageSource() = default;
    virtual QStringList LoadImages(QWidget *parent) = 0;
};

// Picture files the user picks, several at a time.
class TImageFromFile : public TImageSource
{
public:
    QStringList LoadImages(QWidget *parent) override;
};

// Every page picture directly in a folder the user picks, in natural order.
class TImageFromFolder : public TImageSource
{
public:
    QStringList LoadImages(QWidget *parent) override;
};
