#ifndef CORE_GENERATEDFILE_H
#define CORE_GENERATEDFILE_H

#include <QByteArray>
#include <QList>
#include <QString>

#include "id.h"

namespace Core {

// A file a wizard made: written by the host, then opened when asked.
class GeneratedFile
{
public:
    enum Attribute {
        OpenEditorAttribute = 0x01,
        OpenProjectAttribute = 0x02,
        CustomGeneratorAttribute = 0x04,
        KeepExistingFileAttribute = 0x08,
    };
    Q_DECLARE_FLAGS(Attributes, Attribute)

    GeneratedFile() = default;
    explicit GeneratedFile(const QString &path)
        : m_path(path)
    {
    }

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    QString contents() const { return m_contents; }
    void setContents(const QString &contents) { m_contents = contents; }
    QByteArray binaryContents() const { return m_binaryContents; }
    void setBinaryContents(const QByteArray &contents) { m_binaryContents = contents; m_binary = true; }
    bool isBinary() const { return m_binary; }
    Id editorId() const { return m_editorId; }
    void setEditorId(Id id) { m_editorId = id; }
    Attributes attributes() const { return m_attributes; }
    void setAttributes(Attributes a) { m_attributes = a; }

    // The bytes that go to disk: text of single-byte characters as those
    // bytes (a writer's UTF-8 read as Latin-1 comes back unchanged), any
    // other text as UTF-8.
    QByteArray bytes() const;
    // Atomically; false with the reason when the file cannot be written.
    bool write(QString *errorMessage) const;

private:
    QString m_path;
    QString m_contents;
    QByteArray m_binaryContents;
    bool m_binary = false;
    Id m_editorId;
    Attributes m_attributes;
};

using GeneratedFiles = QList<GeneratedFile>;

} // namespace Core

Q_DECLARE_OPERATORS_FOR_FLAGS(Core::GeneratedFile::Attributes)

#endif
