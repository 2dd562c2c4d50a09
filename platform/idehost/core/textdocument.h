#ifndef CORE_TEXTDOCUMENT_H
#define CORE_TEXTDOCUMENT_H

#include "idocument.h"

namespace Core {

// The document of the host's read-only text viewer: never modified, never
// saved, reloaded silently when the file changes.
class TextDocument : public IDocument
{
    Q_OBJECT
public:
    explicit TextDocument(QObject *parent = nullptr);

    bool open(QString *errorString, const QString &fileName);
    QString text() const { return m_text; }

    bool save(QString *errorString, const QString &fileName, bool autoSave) override;
    QString defaultPath() const override { return QString(); }
    QString suggestedFileName() const override { return QString(); }
    bool isModified() const override { return false; }
    bool isSaveAsAllowed() const override { return false; }
    ReloadBehavior reloadBehavior(ChangeTrigger, ChangeType) const override { return BehaviorSilent; }
    bool reload(QString *errorString, ReloadFlag flag, ChangeType type) override;

signals:
    void textChanged(const QString &text);

private:
    QString m_text;
};

} // namespace Core

#endif
