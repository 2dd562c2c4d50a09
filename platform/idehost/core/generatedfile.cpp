/*
 * Turns a generated file's contents into bytes and writes them to its path, creating the parent
 * folder first and replacing the file only once every byte is written.
 */
#include "generatedfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace Core {

QByteArray GeneratedFile::bytes() const
{
    if (m_binary)
        return m_binaryContents;
    // One character above 0xFF switches the whole text to UTF-8. For example, "é" (0xE9) on its
    // own stays one byte, but adding "€" (0x20AC) makes the whole text UTF-8.
    for (const QChar c : m_contents) {
        if (c.unicode() > 0xFF)
            return m_contents.toUtf8();
    }
    return m_contents.toLatin1();
}

bool GeneratedFile::write(QString *errorMessage) const
{
    const QFileInfo fi(m_path);
    if (!QDir().mkpath(fi.absolutePath())) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(fi.absolutePath()));
        return false;
    }
    QSaveFile f(m_path);
    // QSaveFile writes to a temporary file and commit() renames it over the target, so a failed
    // open, write or commit leaves the old file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes()) < 0 || !f.commit()) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_path), f.errorString());
        return false;
    }
    return true;
}

} // namespace Core
