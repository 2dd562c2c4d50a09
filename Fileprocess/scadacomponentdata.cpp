/*
 * Holds one component symbol's properties and images, and builds thumbnails for component files.
 * images() parses the file at fpath on its first call and marks the images loaded even when that
 * fails. setImages() installs a list and marks it loaded, so no file is read later. The destructor
 * deletes whatever list is held at that point. getThumbForFile returns the stored .thm beside a
 * component file. When there is none, it scales the first image to fit 32 by 32, saves it as PNG
 * and returns it.
 */
#include "scadacomponentdata.h"

#include "componentfileprocessor.h"
#include "imagedata.h"
#include "xmldepthguard.h"

#include <QBuffer>
#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>

namespace {

QByteArray readAll(const QString &path)
{
    // An empty path yields empty bytes, which the XML parse then rejects, so no images are added.
    if (path.isEmpty())
        return QByteArray();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

} // namespace

ScadaComponentData::ScadaComponentData(QObject *parent)
    : QObject(parent)
{
}

ScadaComponentData::~ScadaComponentData()
{
    // Every image in the list is deleted here, including those handed over through setImages.
    qDeleteAll(m_images);
}

QList<ImageData *> ScadaComponentData::images()
{
    if (!m_imagesLoaded) {
        loadImagesData(m_fpath);
        // tried once, even when the file was missing
        m_imagesLoaded = true;
    }
    return m_images;
}

void ScadaComponentData::setImages(const QList<ImageData *> &images)
{
    // The previous pointers are dropped without being deleted.
    m_images = images;
    m_imagesLoaded = true;
}

bool ScadaComponentData::loadImagesData(const QString &fpath)
{
    QDomDocument doc;
    if (!XmlDepthGuard::setContent(doc, readAll(fpath)))
        return false;
    // The images are appended, so a second successful call doubles the list.
    m_images.append(ComponentFileProcessor::imagesFromXml(doc.documentElement()));
    return true;
}

QString ScadaComponentData::thumbPathForFile(const QString &componentPath)
{
    // Only the file's own extension goes; a folder named "x.comx" keeps its name.
    QString path = componentPath;
    // The match is case-sensitive. "dir/x.comx" gives "dir/x.thm", but "dir/x.COMX" gives
    // "dir/x.COMX.thm".
    if (path.endsWith(QLatin1String(".comx")))
        path.chop(5);
    return path + QLatin1String(".thm");
}

QPixmap ScadaComponentData::getThumbForFile(QFile &ba)
{
    const QString thumbPath = thumbPathForFile(ba.fileName());
    QPixmap pix;

    QFile thumbFile(thumbPath);
    // An existing .thm is used as it is, even when empty; an empty one loads into a null pixmap.
    if (thumbFile.exists()) {
        if (thumbFile.open(QIODevice::ReadOnly)) {
            pix.loadFromData(thumbFile.readAll());
            thumbFile.close();
        }
        return pix;
    }

    QList<ImageData *> imgs;
    QDomDocument doc;
    if (XmlDepthGuard::setContent(doc, readAll(ba.fileName())))
        imgs = ComponentFileProcessor::imagesFromXml(doc.documentElement());
    if (!imgs.isEmpty()) {
        // Only the first image in document order is used; loadFromData picks the format from the
        // bytes.
        pix.loadFromData(*imgs.first()->data);
        if (!pix.isNull())
            pix = pix.scaled(32, 32, Qt::KeepAspectRatio, Qt::FastTransformation);
    }
    qDeleteAll(imgs);
    // The caller's file object is closed here whether or not it was open.
    ba.close();

    QByteArray png;
    if (!pix.isNull()) {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        // The thumbnail is stored as PNG whatever format the source image had.
        pix.save(&buf, "PNG");
    }
    // A null pixmap leaves an empty .thm, so it is not rebuilt on every call.
    QSaveFile out(thumbPath);
    if (out.open(QIODevice::WriteOnly)) {
        out.write(png);
        if (!out.commit())
            qDebug() << "thumbnail could not be written:" << thumbPath;
    }
    return pix;
}
