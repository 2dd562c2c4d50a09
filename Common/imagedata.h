#ifndef IMAGEDATA_H
#define IMAGEDATA_H

#include <QByteArray>
#include <QString>

// One image of a component, as the encoded bytes of its source file.
// Held by pointer only; the record owns its byte array.
class ImageData
{
public:
    explicit ImageData(const QByteArray &ba);
    ~ImageData();

    ImageData(const ImageData &) = delete;
    ImageData &operator=(const ImageData &) = delete;

    QByteArray *data;
    QString suffix;
    int index = 0;
};

#endif // IMAGEDATA_H
