/*
 * Declares the document interface that editors implement. Subclasses supply saving, reloading and
 * the state queries. The base keeps the file path, display name and MIME type, and signals when
 * the path or name changes.
 */
#ifndef CORE_IDOCUMENT_H
#define CORE_IDOCUMENT_H

#include <QObject>
#include <QString>

namespace Core {

// A file as an editor holds it. The host saves it (Save, Save As, auto-save
// with the file name + ".autosave") and reloads it when another process
// changes the file, as reloadBehavior() asks.
class IDocument : public QObject
{
    Q_OBJECT
public:
    // Whether the change came through the host itself or from another process.
    enum ChangeTrigger { TriggerInternal, TriggerExternal };
    // What changed on disk: the bytes, the permissions, or the file's existence.
    enum ChangeType { TypeContents, TypePermissions, TypeRemoved };
    // What reloadBehavior() answers: ask the user, or reload without asking.
    enum ReloadBehavior { BehaviorAsk = 0, BehaviorSilent = 1 };
    // Tells reload() to read the file again or to ignore the change.
    enum ReloadFlag { FlagReload, FlagIgnore };

    explicit IDocument(QObject *parent = nullptr);
    ~IDocument() override;

    virtual bool save(QString *errorString, const QString &fileName = QString(), bool autoSave = false) = 0;
    virtual bool setContents(const QByteArray &contents);
    virtual void setFilePath(const QString &filePath);
    virtual bool isFileReadOnly() const;

    virtual QString defaultPath() const = 0;
    virtual QString suggestedFileName() const = 0;
    virtual QString mimeType() const { return m_mimeType; }

    virtual bool shouldAutoSave() const { return false; }
    virtual bool isModified() const = 0;
    virtual bool isSaveAsAllowed() const = 0;

    virtual ReloadBehavior reloadBehavior(ChangeTrigger state, ChangeType type) const;
    virtual bool reload(QString *errorString, ReloadFlag flag, ChangeType type) = 0;
    virtual void checkPermissions() {}

    QString filePath() const { return m_filePath; }
    // The display name if one was set, otherwise the file-name part of the path.
    QString displayName() const;
    void setDisplayName(const QString &name);
    void setMimeType(const QString &mimeType) { m_mimeType = mimeType; }

signals:
    void changed();
    void aboutToReload();
    void reloadFinished(bool success);
    void filePathChanged(const QString &oldName, const QString &newName);

private:
    QString m_filePath;
    QString m_displayName;
    QString m_mimeType;
};

} // namespace Core

#endif
