/*
 * Reads the bytes once as a stream, counting open elements, and stops at the first start element
 * past maxDepth.
 */
#include "xmlnesting.h"

#include <QObject>
#include <QXmlStreamReader>

bool xmlNestingWithin(const QByteArray &content, int maxDepth, QString *errorString)
{
    // The stream reader keeps no tree: its depth costs no stack.
    QXmlStreamReader reader(content);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Reader errors are never checked here, so malformed content simply ends the loop and
        // returns true unless too-deep nesting came first.
        if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::StartElement && ++depth > maxDepth) {
            if (errorString)
                *errorString = QObject::tr("line %1, column %2: elements nested deeper than %3 levels")
                                   .arg(reader.lineNumber())
                                   .arg(reader.columnNumber())
                                   .arg(maxDepth);
            return false;
        }
    }
    return true;
}
