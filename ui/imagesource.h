#pragma once

#include "acquire/pdfrender.h"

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

// The pages of a PDF file, rendered to pictures with progress and Cancel.
// LoadPages gives them with their page numbers; LoadImages only the pictures.
class TImageFromPDF : public TImageSource
{
public:
    QStringList LoadImages(QWidget *parent) override;
    QList<TPdfPage> LoadPages(QWidget *parent);

    QString pdfFile;
    // 0: the app shows the PDF itself; 1: the pages are pictures.
    int storage = 0;
    // Why LoadPages gave nothing: cancelled, or the error's text.
    bool cancelled = false;
    QString error;
};
