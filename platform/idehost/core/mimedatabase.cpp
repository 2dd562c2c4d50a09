/*
 * Keeps one process-wide list of MIME types (name, comment, parent types, file-name globs) read
 * from XML files. addMimeTypes parses a file into a scratch list and merges it only after every
 * check passes, so a failing file changes nothing. Lookups walk the table in registration order.
 */
#include "mimedatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace Core {

namespace {
struct MimeType
{
    QString name;
    QString comment;
    QStringList parents;
    QStringList globs;
};

// Registration order decides between types whose globs overlap.
QList<MimeType> &table()
{
    static QList<MimeType> types;
    return types;
}

// Linear search by exact name; the returned pointer points into the table and is valid only until
// the table changes.
const MimeType *find(const QString &name)
{
    for (const MimeType &t : table()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}
} // namespace

bool MimeDatabase::addMimeTypes(const QString &fileName, QString *errorMessage)
{
    auto fail = [errorMessage](const QString &why) {
        if (errorMessage)
            *errorMessage = why;
        return false;
    };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    QXmlStreamReader xml(&file);
    QList<MimeType> found;
    // Points at the entry of the open mime-type element; child elements seen while it is null are
    // ignored.
    MimeType *current = nullptr;
    QString element;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            element = xml.name().toString();
            const QXmlStreamAttributes a = xml.attributes();
            if (element == QLatin1String("mime-type")) {
                found.append(MimeType{a.value(QLatin1String("type")).toString(), {}, {}, {}});
                current = &found.last();
            } else if (current && element == QLatin1String("sub-class-of")) {
                current->parents.append(a.value(QLatin1String("type")).toString());
            } else if (current && element == QLatin1String("glob")) {
                current->globs.append(a.value(QLatin1String("pattern")).toString());
            } else if (current && element == QLatin1String("comment") && current->comment.isEmpty()) {
                current->comment = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("mime-type")) {
            current = nullptr;
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("%1, line %2: %3").arg(fileName).arg(xml.lineNumber()).arg(xml.errorString()));
    if (found.isEmpty())
        return fail(QStringLiteral("%1 defines no MIME type").arg(fileName));
    // Nothing is merged yet, so one nameless type rejects the whole file.
    for (const MimeType &t : qAsConst(found)) {
        if (t.name.isEmpty())
            return fail(QStringLiteral("%1: a MIME type without a name").arg(fileName));
    }
    // A type already registered is overwritten in place and keeps its position, and so its
    // precedence in mimeTypeForFile; a new one is appended at the end.
    for (const MimeType &t : qAsConst(found)) {
        bool replaced = false;
        for (MimeType &old : table()) {
            if (old.name == t.name) {
                old = t;
                replaced = true;
            }
        }
        if (!replaced)
            table().append(t);
    }
    return true;
}

QString MimeDatabase::mimeTypeForFile(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    for (const MimeType &t : table()) {
        for (const QString &glob : t.globs) {
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(glob),
                                         QRegularExpression::CaseInsensitiveOption);
            if (re.match(name).hasMatch())
                return t.name;
        }
    }
    return QString();
}

QStringList MimeDatabase::typeAndParents(const QString &type)
{
    // Breadth-first over parents; the seen check stops cycles. With A a sub-class of B and C, and
    // B a sub-class of C, the result is A, B, C. An unknown type comes back alone, and an empty
    // one gives an empty list.
    QStringList result;
    QStringList queue{type};
    while (!queue.isEmpty()) {
        const QString t = queue.takeFirst();
        if (t.isEmpty() || result.contains(t))
            continue;
        result.append(t);
        if (const MimeType *m = find(t))
            queue.append(m->parents);
    }
    return result;
}

QString MimeDatabase::comment(const QString &type)
{
    const MimeType *m = find(type);
    return m ? m->comment : QString();
}

bool MimeDatabase::contains(const QString &type)
{
    return find(type) != nullptr;
}

void MimeDatabase::clear()
{
    table().clear();
}

} // namespace Core
