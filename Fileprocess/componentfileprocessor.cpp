/*
 * Reads and writes component files as XML. The byte overload of loadFileData parses a document
 * into a new ScadaComponentData and fills its images through imagesFromXml only when asked. The
 * file overload reads the whole file, skips the images and stores the path, so that
 * ScadaComponentData::images() can parse them from that file on first use. saveFileData writes the
 * same element names the reader looks for: Name, Category, DefaultWidth, DefaultHeight, Uid and an
 * ImageList of ImageData elements with Index and Suffix attributes. Renaming any of them on one
 * side only breaks the round trip.
 */
#include "componentfileprocessor.h"

#include "imagedata.h"
#include "scadacomponentdata.h"
#include "xmltext.h"
#include "xmldepthguard.h"

#include <QDateTime>
#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>

ComponentFileProcessor::ComponentFileProcessor(QObject *parent)
    : QObject(parent)
{
}

QList<ImageData *> ComponentFileProcessor::imagesFromXml(const QDomElement &root)
{
    QList<ImageData *> list;
    // With no ImageList under root, the element is null, the loop below never runs and the list
    // comes back empty.
    const QDomElement imageList = root.firstChildElement(QStringLiteral("ImageList"));
    for (QDomElement e = imageList.firstChildElement(QStringLiteral("ImageData")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("ImageData"))) {
        // The element text is the base64 form that saveFileData writes as CDATA. text() returns
        // CDATA content, so it decodes straight back to the image bytes.
        auto *img = new ImageData(QByteArray::fromBase64(e.text().toLatin1()));
        img->suffix = e.attribute(QStringLiteral("Suffix"));
        // A missing or non-numeric Index reads as 0, so several images can share index 0.
        img->index = e.attribute(QStringLiteral("Index")).toInt();
        list.append(img);
    }
    return list;
}

ScadaComponentData *ComponentFileProcessor::loadFileData(const QByteArray &ba, bool withImages)
{
    QDomDocument doc;
    if (!XmlDepthGuard::setContent(doc, ba))
        return nullptr;

    const QDomElement root = doc.documentElement();
    // A missing child element gives empty text, so the numeric fields below become 0. For example,
    // a file without DefaultWidth yields a default size of 0 by its height.
    auto text = [&root](const char *name) {
        return root.firstChildElement(QLatin1String(name)).text();
    };
    auto *data = new ScadaComponentData();
    data->setName(text("Name"));
    data->setCategory(text("Category"));
    data->setDefaultSize(QSize(text("DefaultWidth").toInt(), text("DefaultHeight").toInt()));
    data->setUid(text("Uid"));
    // Without images the record's image list stays unset here and no path is stored, so images()
    // has no file to fall back on.
    if (withImages)
        data->setImages(imagesFromXml(root));
    return data;
}

ScadaComponentData *ComponentFileProcessor::loadFileData(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray ba = file.readAll();
    // fileName() still answers after close(), which the fpath assignment below relies on.
    file.close();
    // Images are not parsed here; the stored fpath lets images() read them from this file later.
    ScadaComponentData *data = loadFileData(ba, false);
    if (data)
        data->setFpath(file.fileName());
    return data;
}

bool ComponentFileProcessor::saveFileData(ScadaComponentData *fData, const QString &fName, bool assignUID)
{
    if (!fData)
        return false;
    // Written aside and renamed on success, so a failed write keeps the old file.
    QSaveFile file(fName);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "dosya acilamadi";
        return false;
    }

    QXmlStreamWriter xml(&file);
    xml.setCodec("UTF-8");
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(4);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Component"));
    xml.writeTextElement(QStringLiteral("Name"), xmlSafeText(fData->name()));
    xml.writeTextElement(QStringLiteral("Category"), xmlSafeText(fData->category()));
    xml.writeTextElement(QStringLiteral("DefaultWidth"), QString::number(fData->defaultSize().width()));
    xml.writeTextElement(QStringLiteral("DefaultHeight"), QString::number(fData->defaultSize().height()));
    // With assignUID the uid becomes the current epoch milliseconds, an underscore and the name,
    // e.g. time 1234 and name Valve give "1234_Valve". Otherwise the record's stored uid is kept
    // unchanged.
    const QString uid = assignUID
        ? QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('_') + fData->name()
        : fData->uid();
    xml.writeTextElement(QStringLiteral("Uid"), xmlSafeText(uid));

    xml.writeStartElement(QStringLiteral("ImageList"));
    // images() may parse the component file at fpath on this first call before returning the list.
    const QList<ImageData *> imgs = fData->images();
    for (const ImageData *img : imgs) {
        // Null records and records without bytes are skipped, so the written Index values can have
        // gaps; each keeps its own index.
        if (!img || !img->data)
            continue;
        xml.writeStartElement(QStringLiteral("ImageData"));
        xml.writeAttribute(QStringLiteral("Index"), QString::number(img->index));
        xml.writeAttribute(QStringLiteral("Suffix"), xmlSafeText(img->suffix));
        // Base64 text contains no ']' or '>', so the CDATA section can never be cut short by its
        // content.
        xml.writeCDATA(QString::fromLatin1(img->data->toBase64()));
        xml.writeEndElement();
    }
    xml.writeEndElement(); // ImageList
    xml.writeEndElement(); // Component
    xml.writeEndDocument();

    // Without a commit the temporary file is discarded and fName keeps whatever it held before.
    if (xml.hasError() || !file.commit()) {
        qDebug() << "dosya yazilamadi:" << fName << file.errorString();
        return false;
    }
    return true;
}
