/*
 * Gives documents their default behaviour: a file path and display name that signal their changes,
 * a read-only test and a reload policy.
 */
#include "idocument.h"

#include <QFileInfo>

namespace Core {

IDocument::IDocument(QObject *parent)
    : QObject(parent)
{
}

IDocument::~IDocument() = default;

bool IDocument::setContents(const QByteArray &)
{
    return false;
}

void IDocument::setFilePath(const QString &filePath)
{
    // Setting the same path again emits nothing.
    if (filePath == m_filePath)
        return;
    const QString old = m_filePath;
    m_filePath = filePath;
    emit filePathChanged(old, filePath);
    emit changed();
}

bool IDocument::isFileReadOnly() const
{
    if (m_filePath.isEmpty())
        return false;
    const QFileInfo fi(m_filePath);
    // A path that is not on disk yet counts as not read-only.
    return fi.exists() && !fi.isWritable();
}

IDocument::ReloadBehavior IDocument::reloadBehavior(ChangeTrigger state, ChangeType type) const
{
    // Permission changes never prompt. An internal contents change is silent only without unsaved
    // edits, so an internal change to a modified document asks.
    if (type == TypePermissions)
        return BehaviorSilent;
    if (type == TypeContents && state == TriggerInternal && !isModified())
        return BehaviorSilent;
    return BehaviorAsk;
}

QString IDocument::displayName() const
{
    return m_displayName.isEmpty() ? QFileInfo(m_filePath).fileName() : m_displayName;
}

void IDocument::setDisplayName(const QString &name)
{
    if (name == m_displayName)
        return;
    m_displayName = name;
    emit changed();
}

} // namespace Core
