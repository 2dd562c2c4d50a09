/*
 * Declares the base for factories that open files as documents. Subclasses implement open(); the
 * base only stores the factory's id, display name and list of MIME types.
 */
#ifndef CORE_IDOCUMENTFACTORY_H
#define CORE_IDOCUMENTFACTORY_H

#include <QObject>
#include <QStringList>

#include "id.h"

namespace Core {

class IDocument;

// Keeps a factory's id, display name and the MIME types it opens.
class IDocumentFactory : public QObject
{
    Q_OBJECT
public:
    explicit IDocumentFactory(QObject *parent = nullptr);

    virtual IDocument *open(const QString &fileName) = 0;

    Id id() const { return m_id; }
    void setId(Id id) { m_id = id; }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString &name) { m_displayName = name; }
    QStringList mimeTypes() const { return m_mimeTypes; }
    void setMimeTypes(const QStringList &types) { m_mimeTypes = types; }
    // Appends without checking, so a type added twice is listed twice.
    void addMimeType(const QString &type) { m_mimeTypes.append(type); }

private:
    Id m_id;
    QString m_displayName;
    QStringList m_mimeTypes;
};

} // namespace Core

#endif
