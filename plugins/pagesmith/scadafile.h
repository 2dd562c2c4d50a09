#ifndef SCADAFILE_H
#define SCADAFILE_H

#include "core/idocument.h"

#include <QPointer>

class PageSmith;
class PageSmithWidget;
class ProjectDataTree;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoStack;
class ScaFileData;
class TagChFileWatcher;
class TagChannelItemModel;

namespace ProjectDeck {
class ZentriplexProject;
}

class ScadaFilePrivate;

// The document of one open page: opens it from the file or from the
// project's page record, saves it through the editing widget and binds it to
// the project that holds it.
class ScadaFile : public Core::IDocument
{
    Q_OBJECT
public:
    ScadaFile(PageSmith *editor, PageSmithWidget *widget);
    ~ScadaFile() override;

    bool save(QString *errorString, const QString &fileName = QString(), bool autoSave = false) override;
    QString defaultPath() const override { return QString(); }
    QString suggestedFileName() const override { return QString(); }
    QString mimeType() const override;
    bool shouldAutoSave() const override { return true; }
    bool isModified() const override;
    bool isSaveAsAllowed() const override { return true; }
    ReloadBehavior reloadBehavior(ChangeTrigger, ChangeType) const override { return BehaviorSilent; }
    bool reload(QString *errorString, ReloadFlag flag, ChangeType type) override;

    // False with the reason in errorString when the page cannot be shown.
    bool open(const QString &fileName, bool registered, QString *errorString = nullptr);
    void loadFromProjectData(QString fileName, bool registered);
    void makeConnections();
    void removeConnections();
    void updateScadaObjectsTreeWidget(QTreeWidget *tree);
    ProjectDeck::ZentriplexProject *project() const;
    ScaFileData *fileData() const;
    // The record is the caller's (project or tree); it is not freed here.
    void setFileData(ScaFileData *record);
    // A record the widget parsed: the document's own from now on. An old
    // record the document owned goes; a project's or a caller's stays.
    void adoptFileData(ScaFileData *record);
    QUndoStack *undoStack();
    ProjectDataTree *projectTree();
    QString fileName() const;
    // Where the page's components come from after its project closed (the
    // project's folder); empty otherwise.
    QString componentsFolder() const;

signals:
    void saved();

public slots:
    void modified();
    void updateSideBars();
    void onTagChFileChanged(QString fName);
    void onTagChFileUpdated(TagChannelItemModel *model);
    void treeWidgetClicked(QTreeWidgetItem *item, int col);
    void checkSaveFile(QString fname);
    void projectKilled();
    void updateOptions();
    void updatePageOrder();

private:
    ScadaFilePrivate *d;
    ProjectDataTree *m_pageTree = nullptr;
    QUndoStack *m_undoStack = nullptr;
    TagChFileWatcher *m_watcher = nullptr;
};

#endif
