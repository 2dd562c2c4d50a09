#ifndef CORE_DOCUMENTMANAGER_H
#define CORE_DOCUMENTMANAGER_H

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QFileSystemWatcher;
class QTimer;
class QWidget;

namespace Core {

class IDocument;

// The open documents: file-dialog folders, saving, auto-save and reloading
// after another process changed a file.
class DocumentManager : public QObject
{
    Q_OBJECT
public:
    explicit DocumentManager(QObject *parent = nullptr);
    ~DocumentManager() override;

    static DocumentManager *instance();

    // The home folder until someone sets another.
    static QString fileDialogLastVisitedDirectory();
    static void setFileDialogLastVisitedDirectory(const QString &directory);
    static QString projectsDirectory();
    static void setProjectsDirectory(const QString &directory);
    // The current document's folder, else the projects folder (empty until set).
    static QString fileDialogInitialDirectory();

    static void addDocument(IDocument *document);
    static void removeDocument(IDocument *document);
    static QList<IDocument *> documents();

    // Saves through the document (an empty name: its own file) without
    // taking the write for a change by another process.
    static bool saveDocument(IDocument *document, const QString &fileName = QString(), QString *errorString = nullptr);

    // Asks Save / Discard / Cancel for each modified document, as an editor
    // closes, and saves those the user saves. False when the user cancels or
    // a save fails (then shown); the documents the user discards are added
    // to `discarded`.
    static bool saveModifiedDocuments(const QList<IDocument *> &documents, QWidget *parent,
                                      QList<IDocument *> *discarded = nullptr);

    // Auto-save period; the host reads "Host/AutoSaveInterval" (seconds).
    void setAutoSaveInterval(int milliseconds);
    int autoSaveInterval() const;

signals:
    void documentReloaded(Core::IDocument *document);

private:
    struct Watched
    {
        QPointer<IDocument> document;
        QString path;
        QDateTime modified;
        qint64 size = -1;
    };
    void autoSave();
    void fileChanged(const QString &path);
    void watch(IDocument *document);
    void unwatch(IDocument *document);
    void remember(Watched &w);

    QList<Watched> m_documents;
    QFileSystemWatcher *m_watcher;
    QTimer *m_autoSave;
    QString m_lastVisited;
    QString m_projects;
};

} // namespace Core

#endif
