/*
 * Tracks open documents against their files on disk and reloads them when another process changes
 * a file. Each document has a Watched entry with its path and the last seen modification time and
 * size; saves through saveDocument refresh those values, so the watcher notice that follows is
 * taken as the host's own write and ignored. A timer writes modified documents to a side file,
 * every five minutes unless changed. The static calls work through one instance pointer and do
 * nothing, or return defaults, when no manager exists.
 */
#include "documentmanager.h"

#include "editormanager.h"
#include "idocument.h"
#include "ieditor.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMessageBox>
#include <QTimer>

namespace Core {

namespace {
DocumentManager *s_instance = nullptr;
// 300 000 ms, which is five minutes.
constexpr int defaultAutoSaveMs = 300 * 1000;
} // namespace

DocumentManager::DocumentManager(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_autoSave(new QTimer(this))
    , m_lastVisited(QDir::homePath())
{
    s_instance = this;
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &DocumentManager::fileChanged);
    connect(m_autoSave, &QTimer::timeout, this, &DocumentManager::autoSave);
    m_autoSave->start(defaultAutoSaveMs);
}

DocumentManager::~DocumentManager()
{
    if (s_instance == this)
        s_instance = nullptr;
}

DocumentManager *DocumentManager::instance()
{
    return s_instance;
}

QString DocumentManager::fileDialogLastVisitedDirectory()
{
    return s_instance ? s_instance->m_lastVisited : QDir::homePath();
}

void DocumentManager::setFileDialogLastVisitedDirectory(const QString &directory)
{
    if (s_instance)
        s_instance->m_lastVisited = directory;
}

QString DocumentManager::projectsDirectory()
{
    return s_instance ? s_instance->m_projects : QString();
}

void DocumentManager::setProjectsDirectory(const QString &directory)
{
    if (s_instance)
        s_instance->m_projects = directory;
}

QString DocumentManager::fileDialogInitialDirectory()
{
    if (IEditor *e = EditorManager::currentEditor()) {
        if (e->document() && !e->document()->filePath().isEmpty())
            return QFileInfo(e->document()->filePath()).absolutePath();
    }
    return projectsDirectory();
}

void DocumentManager::addDocument(IDocument *document)
{
    if (!s_instance || !document)
        return;
    // A document already tracked is not added twice, so its signals are connected only once.
    for (const Watched &w : qAsConst(s_instance->m_documents)) {
        if (w.document == document)
            return;
    }
    // Path and stamp start empty; watch() fills them from the document's current file.
    s_instance->m_documents.append({document, QString(), QDateTime(), -1});
    s_instance->watch(document);
    connect(document, &IDocument::filePathChanged, s_instance, [document] {
        if (s_instance) {
            s_instance->unwatch(document);
            s_instance->watch(document);
        }
    });
    // unwatch() also drops entries whose pointer has gone null, so the destroyed document's entry
    // goes either way.
    connect(document, &QObject::destroyed, s_instance, [document] {
        if (s_instance)
            s_instance->unwatch(document);
    });
}

void DocumentManager::removeDocument(IDocument *document)
{
    if (!s_instance || !document)
        return;
    // Cuts every connection from the document to the manager, including both lambdas made in
    // addDocument.
    disconnect(document, nullptr, s_instance, nullptr);
    s_instance->unwatch(document);
}

QList<IDocument *> DocumentManager::documents()
{
    QList<IDocument *> result;
    if (s_instance) {
        for (const Watched &w : qAsConst(s_instance->m_documents)) {
            if (w.document)
                result.append(w.document);
        }
    }
    return result;
}

void DocumentManager::remember(Watched &w)
{
    const QFileInfo fi(w.path);
    // A missing file is stored as a null time and size -1, the same values fileChanged computes
    // for a removed file, so a repeated notice for the same missing file is skipped.
    w.modified = fi.exists() ? fi.lastModified() : QDateTime();
    w.size = fi.exists() ? fi.size() : -1;
    // The watcher only takes existing files, so a path is added once it exists and never twice.
    if (fi.exists() && !m_watcher->files().contains(w.path))
        m_watcher->addPath(w.path);
}

void DocumentManager::watch(IDocument *document)
{
    for (Watched &w : m_documents) {
        if (w.document == document) {
            w.path = document->filePath();
            // Documents without a file stay in the list unwatched.
            if (!w.path.isEmpty())
                remember(w);
        }
    }
}

void DocumentManager::unwatch(IDocument *document)
{
    QString path;
    for (int i = m_documents.size() - 1; i >= 0; --i) {
        // Removes every entry for this document plus any whose document is gone; a path leaves the
        // watcher only when no remaining entry shares it, since two documents can watch one file.
        if (m_documents.at(i).document == document || !m_documents.at(i).document) {
            path = m_documents.at(i).path;
            m_documents.removeAt(i);
            bool stillWatched = false;
            for (const Watched &w : qAsConst(m_documents))
                stillWatched = stillWatched || w.path == path;
            if (!path.isEmpty() && !stillWatched)
                m_watcher->removePath(path);
        }
    }
}

bool DocumentManager::saveDocument(IDocument *document, const QString &fileName, QString *errorString)
{
    if (!document)
        return false;
    QString error;
    // The false flag marks a normal save; autoSave passes true.
    const bool ok = document->save(&error, fileName, false);
    if (errorString)
        *errorString = error;
    // What the host wrote itself is no change from outside.
    if (s_instance) {
        for (Watched &w : s_instance->m_documents) {
            if (w.document == document) {
                // The path is read again after saving because saving under a new name changes it;
                // the stamp is taken even when the save failed.
                w.path = document->filePath();
                s_instance->remember(w);
            }
        }
    }
    return ok;
}

bool DocumentManager::saveModifiedDocuments(const QList<IDocument *> &documents, QWidget *parent,
                                            QList<IDocument *> *discarded)
{
    for (IDocument *doc : documents) {
        // Null and unmodified documents are skipped without a question.
        if (!doc || !doc->isModified())
            continue;
        const QString name = doc->displayName().isEmpty() ? QFileInfo(doc->filePath()).fileName() : doc->displayName();
        QMessageBox box(QMessageBox::Question, tr("Save Changes"),
                        tr("%1 has unsaved changes. Do you want to save them?").arg(name),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
        box.setDefaultButton(QMessageBox::Save);
        const int answer = box.exec();
        if (answer == QMessageBox::Discard) {
            if (discarded)
                discarded->append(doc);
            continue;
        }
        // Any answer other than Save or Discard, such as Cancel, stops the loop; documents saved
        // before that stay saved.
        if (answer != QMessageBox::Save)
            return false;
        QString error;
        if (!saveDocument(doc, QString(), &error)) {
            QMessageBox::warning(parent, tr("Save Changes"),
                                 tr("Cannot save %1%2").arg(QDir::toNativeSeparators(doc->filePath()),
                                                            error.isEmpty() ? QString() : QStringLiteral(": ") + error));
            return false;
        }
    }
    return true;
}

void DocumentManager::setAutoSaveInterval(int milliseconds)
{
    // Restarting the timer puts the next auto-save a full interval away; zero or negative values
    // become 1 ms.
    m_autoSave->start(qMax(1, milliseconds));
}

int DocumentManager::autoSaveInterval() const
{
    return m_autoSave->interval();
}

void DocumentManager::autoSave()
{
    const QList<IDocument *> docs = documents();
    for (IDocument *doc : docs) {
        // Skips unmodified documents, documents that opt out, and those with no file to put a side
        // file next to.
        if (!doc->isModified() || !doc->shouldAutoSave() || doc->filePath().isEmpty())
            continue;
        QString error;
        // Writes to the path plus .autosave, so the document's own file is left untouched.
        if (!doc->save(&error, doc->filePath() + QStringLiteral(".autosave"), true))
            qWarning().noquote() << tr("Auto-save of %1 failed: %2").arg(doc->filePath(), error);
    }
}

void DocumentManager::fileChanged(const QString &path)
{
    const QFileInfo fi(path);
    // A file replaced by rename leaves the watch; take it up again.
    if (fi.exists() && !m_watcher->files().contains(path))
        m_watcher->addPath(path);
    // Documents are collected first and reloaded after the loop, so reloading does not run while
    // m_documents is being iterated.
    QList<IDocument *> toReload;
    for (Watched &w : m_documents) {
        if (w.path != path || !w.document)
            continue;
        const QDateTime modified = fi.exists() ? fi.lastModified() : QDateTime();
        const qint64 size = fi.exists() ? fi.size() : -1;
        // Example: saveDocument stored time T and size 120; the notice its write causes finds T
        // and 120 again and is skipped. An outside edit leaving size 140 is recorded and queued.
        if (modified == w.modified && size == w.size)
            continue; // the host's own save
        w.modified = modified;
        w.size = size;
        toReload.append(w.document);
    }
    for (IDocument *doc : qAsConst(toReload)) {
        const IDocument::ChangeType type = fi.exists() ? IDocument::TypeContents : IDocument::TypeRemoved;
        // Documents that want anything but a silent reload only get a log line; their stamp is
        // already updated, so the same change is not reported again.
        if (doc->reloadBehavior(IDocument::TriggerExternal, type) != IDocument::BehaviorSilent) {
            qInfo().noquote() << tr("%1 was changed by another program").arg(QDir::toNativeSeparators(path));
            continue;
        }
        // The reload may delete the document; the guard stops the signals after that.
        QPointer<IDocument> guard(doc);
        QString error;
        emit doc->aboutToReload();
        const bool ok = doc->reload(&error, IDocument::FlagReload, type);
        if (!guard)
            continue;
        emit doc->reloadFinished(ok);
        if (!ok)
            qWarning().noquote() << tr("Cannot reload %1: %2").arg(path, error);
        emit documentReloaded(doc);
    }
}

} // namespace Core
