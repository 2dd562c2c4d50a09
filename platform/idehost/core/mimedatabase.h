#ifndef CORE_MIMEDATABASE_H
#define CORE_MIMEDATABASE_H

#include <QString>
#include <QStringList>

namespace Core {

// The host's own table of file types, filled by plug-ins from documents in
// the shared MIME-info format (type, sub-class-of, comment, glob). Files of
// a type not in the table open in the host's text viewer.
class MimeDatabase
{
public:
    // False (with the reason) when the file cannot be read, does not parse
    // or names no type; nothing is added then.
    static bool addMimeTypes(const QString &fileName, QString *errorMessage);

    // The registered type whose glob matches the file name, or empty.
    static QString mimeTypeForFile(const QString &fileName);
    // The type, then its parents, nearest first, each once.
    static QStringList typeAndParents(const QString &type);
    static QString comment(const QString &type);
    static bool contains(const QString &type);
    // Forgets every registered type (tests).
    static void clear();
};

} // namespace Core

#endif
