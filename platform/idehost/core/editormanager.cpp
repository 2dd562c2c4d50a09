/*
 * Owns the tabbed editor area and the list of open editors, and keeps the current editor in step
 * with the selected tab. openEditor reuses an editor already showing the file, else picks a
 * factory by editor id or by MIME type and its parents, falls back to a text viewer, opens the
 * file and adds a tab. m_switching is raised around tab changes the manager makes itself, so
 * tabChanged ignores them and the current editor is set directly. Closing asks about unsaved
 * changes, detaches the document from DocumentManager and deletes the editor through its widget.
 */
#include "editormanager.h"

#include "documentmanager.h"
#include "icore.h"
#include "idocument.h"
#include "ieditor.h"
#include "ieditorfactory.h"
#include "mimedatabase.h"
#include "modemanager.h"
#include "texteditorfactory.h"
#include "extensionsystem/pluginmanager.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>

namespace Core {

namespace {
EditorManager *s_instance = nullptr;

QString cleanFilePath(const QString &fileName)
{
    // Makes paths comparable by resolving relative paths and removing . and .. segments; an empty
    // name stays empty.
    return fileName.isEmpty() ? fileName : QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}
} // namespace

EditorManager::EditorManager(QObject *parent)
    : QObject(parent)
    , m_area(new QTabWidget)
{
    s_instance = this;
    // Lets IEditor pointers travel through queued signal connections.
    qRegisterMetaType<Core::IEditor *>("Core::IEditor*");
    m_area->setObjectName(QStringLiteral("EditorArea"));
    m_area->setDocumentMode(true);
    m_area->setTabsClosable(true);
    m_area->setMovable(true);
    connect(m_area, &QTabWidget::currentChanged, this, &EditorManager::tabChanged);
    connect(m_area, &QTabWidget::tabCloseRequested, this, &EditorManager::tabCloseRequested);
}

EditorManager::~EditorManager()
{
    // Works on a copy because closeEditor removes each editor from m_editors while the loop runs.
    const QList<IEditor *> editors = m_editors;
    for (IEditor *e : editors)
        closeEditor(e);
    if (s_instance == this)
        s_instance = nullptr;
}

EditorManager *EditorManager::instance()
{
    return s_instance;
}

IEditor *EditorManager::currentEditor()
{
    return s_instance ? s_instance->m_current.data() : nullptr;
}

QList<IEditor *> EditorManager::openedEditors()
{
    return s_instance ? s_instance->m_editors : QList<IEditor *>();
}

IEditor *EditorManager::editorForFile(const QString &fileName)
{
    if (!s_instance)
        return nullptr;
    const QString path = cleanFilePath(fileName);
    for (IEditor *e : qAsConst(s_instance->m_editors)) {
        if (e->document() && cleanFilePath(e->document()->filePath()) == path)
            return e;
    }
    return nullptr;
}

IEditorFactory *EditorManager::factoryFor(const QString &fileName, Id editorId) const
{
    QList<IEditorFactory *> factories;
    {
        // The read lock is held only while collecting factories, so the calls below run unlocked.
        QReadLocker lock(ExtensionSystem::PluginManager::listLock());
        for (QObject *obj : ExtensionSystem::PluginManager::allObjects()) {
            // query() also finds a factory that is a component of an object's aggregate.
            if (auto *f = Aggregation::query<IEditorFactory>(obj))
                factories.append(f);
        }
    }
    // An explicit editor id wins; if no factory has it, the choice falls through to the MIME type.
    if (editorId.isValid()) {
        for (IEditorFactory *f : qAsConst(factories)) {
            if (f->id() == editorId)
                return f;
        }
    }
    const QString type = MimeDatabase::mimeTypeForFile(fileName);
    if (type.isEmpty())
        return nullptr;
    // A factory for an earlier entry of the type list wins over one for a later entry, whatever
    // the factory order.
    for (const QString &t : MimeDatabase::typeAndParents(type)) {
        for (IEditorFactory *f : qAsConst(factories)) {
            if (f->mimeTypes().contains(t))
                return f;
        }
    }
    return nullptr;
}

QString EditorManager::lastOpenError()
{
    return s_instance ? s_instance->m_lastOpenError : QString();
}

IEditor *EditorManager::openEditor(const QString &fileName, Id editorId, OpenEditorFlags flags, bool *newEditor)
{
    if (newEditor)
        *newEditor = false;
    EditorManager *em = s_instance;
    if (!em || fileName.isEmpty())
        return nullptr;
    // Every request is recorded under its raw name, even one that fails or reuses an open editor.
    em->m_requested.append(fileName);
    const QString path = cleanFilePath(fileName);
    if (IEditor *open = editorForFile(path)) {
        activateEditor(open, flags);
        return open;
    }
    IEditor *editor = nullptr;
    if (IEditorFactory *f = em->factoryFor(path, editorId))
        editor = f->createEditor();
    else
        editor = TextEditorFactory::createTextViewer();
    if (!editor)
        return nullptr;
    QString error;
    // A missing widget counts as failure too, with empty error text.
    if (!editor->widget() || !editor->open(&error, path, path)) {
        em->m_lastOpenError = error;
        const QString reason = error.isEmpty() ? QString() : ": " + error;
        qWarning().noquote() << tr("Cannot open %1%2").arg(path, reason);
        if (QMainWindow *w = ICore::mainWindow())
            w->statusBar()->showMessage(tr("Cannot open %1%2").arg(QDir::toNativeSeparators(path), reason), 10000);
        // The failed editor never joined m_editors or the tab area, so it is only deleted.
        dropEditor(editor);
        return nullptr;
    }
    em->m_editors.append(editor);
    if (IDocument *doc = editor->document()) {
        DocumentManager::addDocument(doc);
        connect(doc, &IDocument::changed, em, [em, editor] { em->updateTabTitle(editor); });
    }
    // Adding the first tab makes it current and emits currentChanged; the flag stops tabChanged
    // from setting the current editor before the editor is fully set up.
    em->m_switching = true;
    const int index = em->m_area->addTab(editor->widget(), QString());
    em->m_switching = false;
    em->updateTabTitle(editor);
    if (newEditor)
        *newEditor = true;
    emit em->editorOpened(editor);
    // DoNotChangeCurrentEditor is ignored while no editor is current, so the first editor always
    // becomes current.
    if (!(flags & DoNotChangeCurrentEditor) || !em->m_current)
        activateEditor(editor, flags);
    Q_UNUSED(index)
    return editor;
}

void EditorManager::activateEditor(IEditor *editor, OpenEditorFlags flags)
{
    EditorManager *em = s_instance;
    // Only editors held in m_editors can be activated.
    if (!em || !editor || !em->m_editors.contains(editor))
        return;
    em->m_switching = true;
    em->m_area->setCurrentWidget(editor->widget());
    em->m_switching = false;
    em->setCurrentEditor(editor);
    if (!(flags & DoNotMakeVisible)) {
        if (ModeManager *mm = ModeManager::instance())
            mm->activateModeType(editor->preferredModeType());
    }
}

void EditorManager::setCurrentEditor(IEditor *editor)
{
    if (editor == m_current)
        return;
    m_current = editor;
    // The context is updated before currentEditorChanged reaches any listener.
    if (ICore *core = ICore::instance())
        core->updateContext();
    emit currentEditorChanged(editor);
}

void EditorManager::tabChanged(int index)
{
    if (m_switching)
        return;
    QWidget *w = m_area->widget(index);
    for (IEditor *e : qAsConst(m_editors)) {
        if (e->widget() == w) {
            setCurrentEditor(e);
            return;
        }
    }
    // A tab with no matching editor, such as index -1 after the last tab goes, clears the current
    // editor.
    setCurrentEditor(nullptr);
}

void EditorManager::tabCloseRequested(int index)
{
    QWidget *w = m_area->widget(index);
    for (IEditor *e : qAsConst(m_editors)) {
        if (e->widget() == w) {
            closeEditor(e, true);
            return;
        }
    }
}

void EditorManager::updateTabTitle(IEditor *editor)
{
    IDocument *doc = editor->document();
    if (!doc)
        return;
    const int index = m_area->indexOf(editor->widget());
    if (index < 0)
        return;
    // The trailing asterisk marks unsaved changes.
    m_area->setTabText(index, doc->displayName() + (doc->isModified() ? QStringLiteral("*") : QString()));
    m_area->setTabToolTip(index, QDir::toNativeSeparators(doc->filePath()));
}

void EditorManager::dropEditor(IEditor *editor)
{
    // The QPointer shows whether deleting the widget already deleted the editor, so it is not
    // deleted twice; deleting null does nothing.
    QPointer<IEditor> e(editor);
    QWidget *w = editor->widget();
    // The editor is a child of its widget: deleting the widget takes it along.
    delete w;
    delete e.data();
}

bool EditorManager::closeEditor(IEditor *editor, bool askAboutModifiedEditors)
{
    EditorManager *em = s_instance;
    if (!em || !editor || !em->m_editors.contains(editor))
        return false;
    // With asking on, a cancelled or failed save keeps the editor open.
    if (askAboutModifiedEditors && editor->document()
        && !DocumentManager::saveModifiedDocuments({editor->document()}, em->m_area->window()))
        return false;
    if (!em->m_editors.contains(editor))
        return false; // gone while the question was open
    emit em->editorAboutToClose(editor);
    // The editor leaves the list before its tab goes, so the search for the next current editor
    // cannot pick it.
    em->m_editors.removeAll(editor);
    if (IDocument *doc = editor->document()) {
        disconnect(doc, nullptr, em, nullptr);
        DocumentManager::removeDocument(doc);
    }
    em->m_switching = true;
    const int index = em->m_area->indexOf(editor->widget());
    if (index >= 0)
        em->m_area->removeTab(index);
    em->m_switching = false;
    // After removal the tab widget has chosen another tab; its editor becomes current, or none
    // when no tab remains.
    if (em->m_current == editor) {
        IEditor *next = nullptr;
        QWidget *w = em->m_area->currentWidget();
        for (IEditor *e : qAsConst(em->m_editors)) {
            if (e->widget() == w)
                next = e;
        }
        em->setCurrentEditor(next);
    }
    // Deleting comes last, so editorAboutToClose listeners and the document detach still see a
    // live editor.
    dropEditor(editor);
    return true;
}

QStringList EditorManager::requestedFileNames()
{
    return s_instance ? s_instance->m_requested : QStringList();
}

void EditorManager::clearRequestedFileNames()
{
    if (s_instance)
        s_instance->m_requested.clear();
}

} // namespace Core
