#ifndef PROJECTDATA_H
#define PROJECTDATA_H

#include "datacontainers.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

// One page: its properties and the load records of its items, held by
// pointer. Only erase() releases records, and only component objects; the
// other records go to the page items built from them.
class ScaFileData
{
public:
    ScaFileData() = default;

    void clear();
    void erase();
    // Frees every load record of every kind with its placement record and
    // empties the lists: for the record's owner once no item points into it.
    void freeItems();
    ScadaObjectLoadData_t *getBlock(int uid) const;

    QList<ScadaObjectLoadData_t *> objects;
    QList<TextItemLoadData_t *> textItems;
    QList<ScheduleItemLoadData_t *> scheduleItems;
    QList<RealTimeChartItemLoadData_t *> rtchartItems;
    QList<DbQueryTextItemLoadData_t *> dbqTextItems;
    QList<TableItemLoadData_t *> tableItems;
    QList<int> tagIdsInUse;
    SceneLoadData_t sceneData;
    bool isSaved = true;
    bool saveNowFlag = false;
};

// A project's pages keyed by page file name.
class ProjectDataTree
{
public:
    ProjectDataTree() = default;

    bool containsFileName(const QString &name) const;
    ScaFileData *getFiledataWithName(const QString &name) const;
    ScadaObjectLoadData_t *getBlock(int uid) const;
    QString getFileNameContainingBlock(int uid) const;
    QString getFileNameWithPageId(int pageId) const;
    QList<ScadaObjectLoadData_t *> getAllBlocks() const;
    // A uid that no component object of the project uses yet.
    int requestUniqueId() const;
    // Deletes every page with its component objects and empties the table.
    void selfDestruct();

    // Source of uid candidates (0..2147483647); tests inject their own.
    void setUidGenerator(std::function<int()> generator);

    bool isInit = false;
    QHash<QString, ScaFileData *> data;
    QString projectName;
    QString projectChTagFileName;
    QString pageOrder;
    ProjectDisplayData_t displayData;

private:
    std::function<int()> m_uidGenerator;
};

#endif // PROJECTDATA_H
