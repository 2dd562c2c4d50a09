/*
 * Keeps a heap copy of the image bytes and frees it on destruction.
 */
#include "imagedata.h"

ImageData::ImageData(const QByteArray &ba)
    : data(new QByteArray(ba))
{
}

ImageData::~ImageData()
{
    delete data;
}
