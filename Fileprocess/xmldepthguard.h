#ifndef XMLDEPTHGUARD_H
#define XMLDEPTHGUARD_H

#include <QByteArray>
#include <QString>

class QDomDocument;
class QIODevice;

// Qt's DOM builder and the element-text reader recurse once per element level,
// so a file nested some thousands deep ends the process on a stack overflow.
// Files that can come from outside pass this check before a DOM is built or a
// reader recurses; a document nested deeper, or one the check cannot read
// through, counts as damaged.
class XmlDepthGuard
{
public:
    static constexpr int MaxDepth = 256;

    // why (when given) says where and why a refused document stopped.
    static bool withinBound(const QByteArray &xml, int maxDepth = MaxDepth, QString *why = nullptr);
    // Reads the device from where it stands to its end and seeks back.
    static bool withinBound(QIODevice *device, int maxDepth = MaxDepth);
    // QDomDocument::setContent (no namespace processing) after the check.
    static bool setContent(QDomDocument &doc, const QByteArray &xml);
};

#endif // XMLDEPTHGUARD_H
