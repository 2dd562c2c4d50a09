/*
 * Loads a file's text for the read-only viewer: open() reads at most 16 MiB as UTF-8, appends a
 * cut notice if more remains, records the path and emits textChanged. save() always fails, and
 * reload() reopens the stored path.
 */
#include "textdocument.h"

#include <QFile>
#include <QFileInfo>

namespace Core {

namespace {
// A viewer, not a loader: huge files are cut so the host stays responsive.
constexpr qint64 maxViewedBytes = 16 * 1024 * 1024;
} // namespace

TextDocument::TextDocument(QObject *parent)
    : IDocument(parent)
{
    setMimeType(QStringLiteral("text/plain"));
}

bool TextDocument::open(QString *errorString, const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errorString)
            *errorString = f.errorString();
        return false;
    }
    QByteArray bytes = f.read(maxViewedBytes);
    m_text = QString::fromUtf8(bytes);
    // atEnd() is false only when bytes remain past the limit; the notice then reads 16 MiB.
    if (!f.atEnd())
        m_text += tr("\n[... cut at %1 MiB]").arg(maxViewedBytes / (1024 * 1024));
    setFilePath(fileName);
    emit textChanged(m_text);
    return true;
}

bool TextDocument::save(QString *errorString, const QString &, bool)
{
    if (errorString)
        *errorString = tr("The text viewer is read-only");
    return false;
}

bool TextDocument::reload(QString *errorString, ReloadFlag flag, ChangeType type)
{
    // A removed file or an ignored change keeps the last text and still reports success.
    if (flag == FlagIgnore || type == TypeRemoved)
        return true;
    return open(errorString, filePath());
}

} // namespace Core
