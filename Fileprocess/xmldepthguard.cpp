/*
 * Streams through the XML with QXmlStreamReader, counting open elements, so no DOM is built to
 * learn the depth. Both withinBound overloads share walk, and setContent builds the DOM only after
 * the byte-array check passes, so a refused document never reaches doc.
 */
#include "xmldepthguard.h"

#include <QDomDocument>
#include <QObject>
#include <QXmlStreamReader>

namespace {
// The stream reader keeps its element stack on the heap, so it can walk any depth.
bool walk(QXmlStreamReader &reader, int maxDepth, QString *why = nullptr)
{
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // With maxDepth 256, the 257th nested start element is refused at once, and nothing
            // after it is read.
            if (++depth > maxDepth) {
                if (why)
                    *why = QObject::tr("line %1, column %2: elements nested deeper than %3 levels")
                               .arg(reader.lineNumber())
                               .arg(reader.columnNumber())
                               .arg(maxDepth);
                return false;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // A document that is not well-formed fails too, and why then gets the reader's own message.
    if (reader.hasError() && why)
        *why = QObject::tr("line %1, column %2: %3")
                   .arg(reader.lineNumber())
                   .arg(reader.columnNumber())
                   .arg(reader.errorString());
    return !reader.hasError();
}
} // namespace

bool XmlDepthGuard::withinBound(const QByteArray &xml, int maxDepth, QString *why)
{
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    return walk(reader, maxDepth, why);
}

bool XmlDepthGuard::withinBound(QIODevice *device, int maxDepth)
{
    if (!device)
        return false;
    const qint64 start = device->pos();
    bool ok;
    {
        QXmlStreamReader reader(device);
        reader.setNamespaceProcessing(false);
        ok = walk(reader, maxDepth);
    }
    // A failed seek back also fails the check, even when the depth was within bound.
    return device->seek(start) && ok;
}

bool XmlDepthGuard::setContent(QDomDocument &doc, const QByteArray &xml)
{
    return withinBound(xml) && doc.setContent(xml, false);
}
