#include "scadafile.h"

#include "pagesmith.h"
#include "pagesmithconstants.h"
#include "pagesmithplugin.h"
#include "pagesmithwidget.h"
#include "scadamainwidget.h"
#include "scadascene.h"
#include "scadasidebarwidgetfactory.h"
#include "scadatreeitem.h"

#include "core/editormanager.h"
#include "extensionsystem/pluginmanager.h"
#include "projectdata.h"
#include "projectexplorer/sessionmanager.h"
#include "scafileprocessor.h"
#include "tagchannelitemmodel.h"
#include "tagchfilewatcher.h"
#include "zentriplexproject.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUndoStack>

using ProjectDeck::ZentriplexProject;

namespace {
// A record the document read itself and no page item points into any more:
// it goes whole, item records and their placement records too.
void freeRecord(ScaFileData *record)
{
    if (!record)
        return;
    record->freeItems();
    delete record;
}
} // namespace

class ScadaFilePrivate
{
public:
    const QByteArray kind = pagesmith::EditorId;
    QPointer<PageSmithWidget> widget;
    QPointer<ScadaMainWidget> main;
    PageSmith *editor = nullptr;
    bool modified = false;
    QString fileName = QStringLiteral("None");
    QPointer<ZentriplexProject> project;
    ScaFileData *fileData = nullptr;
    bool ownTree = false;
    bool ownStack = false;
    // fileData was parsed by the document and is in no tree: it is ours.
    bool adopted = false;
    // The components of the project the page belonged to, once it closed.
    QString componentsFolder;
};

ScadaFile::ScadaFile(PageSmith *editor, PageSmithWidget *widget)
    : Core::IDocument(editor)
    , d(new ScadaFilePrivate)
{
    d->editor = editor;
    d->widget = widget;
    connect(widget, &PageSmithWidget::contentModified, this, &ScadaFile::modified);
}

ScadaFile::~ScadaFile()
{
    // The page's commands and items go before its records may. The editing
    // widget may have gone first (it then closed the page itself).
    if (d->main)
        d->main->closePage();
    if (d->project) {
        d->project->openedFilesNames().removeAll(d->fileName);
        d->project->openedEditors().removeAll(d->editor);
        removeConnections();
    }
    // The host deletes the editor's widget; the watcher may still be in a
    // signal of its own.
    if (m_watcher)
        m_watcher->deleteLater();
    if (d->ownTree && m_pageTree) {
        for (ScaFileData *record : qAsConst(m_pageTree->data))
            freeRecord(record);
        m_pageTree->data.clear();
        delete m_pageTree;
    }
    if (d->adopted)
        freeRecord(d->fileData);
    if (d->ownStack)
        delete m_undoStack;
    delete d;
}

QString ScadaFile::mimeType() const
{
    return QString::fromLatin1(d->kind);
}

bool ScadaFile::isModified() const
{
    return d->modified;
}

QString ScadaFile::fileName() const
{
    return d->fileName;
}

ZentriplexProject *ScadaFile::project() const
{
    return d->project;
}

ScaFileData *ScadaFile::fileData() const
{
    return d->fileData;
}

void ScadaFile::setFileData(ScaFileData *record)
{
    // One the document parsed and nobody else holds goes when replaced.
    if (d->adopted && d->fileData != record)
        freeRecord(d->fileData);
    d->adopted = false;
    d->fileData = record;
}

void ScadaFile::adoptFileData(ScaFileData *record)
{
    ScaFileData *old = d->fileData;
    if (old != record && d->adopted)
        freeRecord(old);
    d->fileData = record;
    d->adopted = true;
    if (d->project || !d->ownTree || !m_pageTree)
        return;
    // The one-page tree's record gives way to the new one.
    auto it = m_pageTree->data.find(d->fileName);
    if (it != m_pageTree->data.end() && it.value() == old) {
        it.value() = record;
        if (old != record)
            freeRecord(old);
        d->adopted = false;
    }
}

QUndoStack *ScadaFile::undoStack()
{
    if (d->project) {
        m_undoStack = d->project->undoStack();
        return m_undoStack;
    }
    if (!d->ownStack) {
        m_undoStack = new QUndoStack;
        d->ownStack = true;
    }
    return m_undoStack;
}

ProjectDataTree *ScadaFile::projectTree()
{
    if (d->project) {
        m_pageTree = d->project->projectTree();
        return m_pageTree;
    }
    if (!m_pageTree) {
        m_pageTree = new ProjectDataTree;
        m_pageTree->data.insert(d->fileName, d->fileData);
        d->adopted = false;
        m_pageTree->displayData.bgColor = QStringLiteral("#ffffff");
        m_pageTree->displayData.itemColor = QStringLiteral("#FF9933");
        d->ownTree = true;
    }
    return m_pageTree;
}

bool ScadaFile::open(const QString &fileName, bool registered, QString *errorString)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorString)
            *errorString = file.errorString();
        return false;
    }
    d->fileName = fileName;
    setFilePath(fileName);
    const QString folder = QFileInfo(fileName).absolutePath();
    const QString autosave = fileName + QStringLiteral(".autosave");
    if (QFileInfo(autosave).exists() && QFileInfo(autosave).lastModified() > QFileInfo(fileName).lastModified())
        qInfo() << "ScadaFile: a newer auto-save copy lies beside the page:" << autosave;
    d->project = qobject_cast<ZentriplexProject *>(ProjectExplorer::SessionManager::projectForFile(fileName));
    ScadaMainWidget *main = d->widget->mainWidget();
    d->main = main;
    main->setFile(this);
    d->widget->setFileName(fileName);
    if (d->project) {
        ScaFileData *record = d->project->dataOfFilename(fileName);
        // A page file new to the project folder (the new-page wizard's, or
        // one copied in) joins the project.
        if (!record)
            record = d->project->addPage(fileName);
        if (!record) {
            d->project = nullptr;
            if (errorString)
                *errorString = tr("The project holds no readable page for this file");
            return false;
        }
        m_watcher = new TagChFileWatcher(d->project->projectTgchFilePath());
        if (!record->isSaved)
            d->project->syncScaFileData();
        main->updateTgchData(d->project->tchModel());
        loadFromProjectData(fileName, registered);
    } else {
        if (!d->widget->setContent(file.readAll(), folder)) {
            if (errorString)
                *errorString = main->loadError();
            return false;
        }
        // The one-page tree owns the record from here on.
        projectTree();
    }
    updateSideBars();
    const QString title = QFileInfo(fileName).fileName();
    d->editor->setDisplayName(title);
    setDisplayName(title);
    return true;
}

void ScadaFile::loadFromProjectData(QString fileName, bool registered)
{
    d->widget->mainWidget()->loadFile(d->project->dataOfFilename(fileName));
    if (!registered) {
        d->project->openedFilesNames().append(fileName);
        d->project->openedEditors().append(d->editor);
    }
    makeConnections();
}

void ScadaFile::makeConnections()
{
    ZentriplexProject *p = d->project;
    connect(p, &ZentriplexProject::projectKilled, this, &ScadaFile::projectKilled);
    connect(p, &ZentriplexProject::tgchFileChanged, this, &ScadaFile::onTagChFileChanged);
    connect(p, &ZentriplexProject::tgchModelUpdated, this, &ScadaFile::onTagChFileUpdated);
    connect(p, &ZentriplexProject::optionsUpdated, this, &ScadaFile::updateOptions);
    connect(p, &ZentriplexProject::saveFile, this, &ScadaFile::checkSaveFile);
    connect(p, &ZentriplexProject::pageOrderUpdated, this, &ScadaFile::updatePageOrder);
    if (PageSmithPlugin::instance())
        connect(PageSmithPlugin::instance(), &PageSmithPlugin::updateSceneSideBars, this, &ScadaFile::updateSideBars,
                Qt::UniqueConnection);
    onTagChFileChanged(p->projectTgchFilePath());
}

void ScadaFile::removeConnections()
{
    if (d->project)
        disconnect(d->project, nullptr, this, nullptr);
}

bool ScadaFile::save(QString *, const QString &fileName, bool autoSave)
{
    const QString target = fileName.isEmpty() ? d->fileName : fileName;
    if (!d->widget || !d->widget->save(target, false))
        return false;
    if (autoSave)
        return true;
    if (!fileName.isEmpty() && fileName != d->fileName) {
        const QString old = d->fileName;
        // The own one-page tree keys the record by its file name.
        if (d->ownTree && m_pageTree)
            m_pageTree->data.insert(fileName, m_pageTree->data.take(old));
        d->fileName = fileName;
        // The host's setFilePath() emits filePathChanged(old, new) once.
        setFilePath(fileName);
        d->editor->setDisplayName(QFileInfo(fileName).fileName());
    }
    // The station page list follows the page's name, id, type and rights.
    if (d->project)
        d->project->pageSaved(d->fileName);
    d->editor->emitChanged();
    if (d->modified) {
        d->modified = false;
        emit changed();
    }
    emit saved();
    return true;
}

bool ScadaFile::reload(QString *, ReloadFlag, ChangeType)
{
    // Read-only: a reload never needs to write, and must not lock others out.
    QFile file(d->fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ScaFileData *record = ScaFileProcessor::loadFileData(file.readAll(), d->fileName);
    if (!record)
        return false;
    if (d->modified) {
        // The user's edits win; the outside change is only reported.
        qWarning() << "ScadaFile: the page changed on disk while it has unsaved changes; keeping the editor's content:"
                   << d->fileName;
        freeRecord(record);
        return true;
    }
    record->sceneData.fileName = d->fileName;
    QString relative = d->fileName;
    if (d->project)
        relative.remove(d->project->projectDirectory());
    record->sceneData.relativePath = relative;
    ProjectDataTree *tree = projectTree();
    ScaFileData *old = tree->data.take(d->fileName);
    tree->data.insert(d->fileName, record);
    d->widget->mainWidget()->loadFile(record);
    if (d->ownStack)
        m_undoStack->clear();
    // Inside a project the record is the project's and it frees it when
    // it closes; the old one is nobody's once replaced.
    if (old && old != record)
        freeRecord(old);
    return true;
}

void ScadaFile::modified()
{
    if (d->modified)
        return;
    d->modified = true;
    emit changed();
}

void ScadaFile::updateSideBars()
{
    if (!ExtensionSystem::PluginManager::getObject<ScadaSidebarWidgetFactory>())
        return;
    for (QTreeWidget *tree : ScadaSidebarWidgetFactory::getTreeWidget())
        updateScadaObjectsTreeWidget(tree);
}

void ScadaFile::updateScadaObjectsTreeWidget(QTreeWidget *tree)
{
    disconnect(tree, &QTreeWidget::itemClicked, this, &ScadaFile::treeWidgetClicked);
    connect(tree, &QTreeWidget::itemClicked, this, &ScadaFile::treeWidgetClicked);
}

void ScadaFile::treeWidgetClicked(QTreeWidgetItem *item, int)
{
    if (!item || !item->parent())
        return;
    const QString uid = static_cast<ScadaTreeItem *>(item)->uid();
    if (Core::EditorManager::currentEditor() != d->editor || uid.isNull() || !d->widget)
        return;
    pagesmith::ScadaScene *scene = d->widget->mainWidget()->scene();
    scene->setItemType(uid);
    scene->setSceneMode(pagesmith::ScadaScene::AddObjectMode);
}

void ScadaFile::onTagChFileChanged(QString fName)
{
    if (m_watcher)
        m_watcher->setFile(fName);
}

void ScadaFile::onTagChFileUpdated(TagChannelItemModel *model)
{
    if (d->widget)
        d->widget->mainWidget()->updateTgchData(model);
}

void ScadaFile::checkSaveFile(QString fname)
{
    if (QFileInfo(fname).path() == QFileInfo(d->fileName).path())
        save(nullptr, d->fileName, false);
}

void ScadaFile::projectKilled()
{
    qDebug() << "ScadaFile::projectKilled()";
    ZentriplexProject *project = d->project;
    removeConnections();
    // The page carries on outside the project: what it shows now (saved or
    // not) is read back into a record of its own, since the project frees
    // its records and its components next.
    QByteArray content;
    if (d->widget && d->fileData) {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("page.sca"));
        QFile f(copy);
        if (dir.isValid() && d->widget->save(copy, false) && f.open(QIODevice::ReadOnly))
            content = f.readAll();
    }
    if (d->main) {
        d->main->closePage();
        // The project's tag model goes with it.
        d->main->updateTgchData(nullptr);
    }
    if (project) {
        d->componentsFolder = project->componentsFolder();
        project->openedFilesNames().removeAll(d->fileName);
        project->openedEditors().removeAll(d->editor);
    }
    d->fileData = nullptr;
    d->project = nullptr;
    m_pageTree = nullptr; // the project's, never ours
    m_undoStack = nullptr;
    if (content.isEmpty() || !d->widget)
        return;
    const bool wasModified = d->modified;
    if (d->widget->setContent(content, QFileInfo(d->fileName).absolutePath()))
        projectTree();
    d->modified = wasModified;
}

QString ScadaFile::componentsFolder() const
{
    return d->componentsFolder;
}

void ScadaFile::updateOptions()
{
    if (d->widget)
        d->widget->mainWidget()->scene()->updateOptions();
}

void ScadaFile::updatePageOrder()
{
    if (d->widget)
        d->widget->mainWidget()->pageOrderUpdated();
}
