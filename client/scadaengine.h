#ifndef STATION_SCADAENGINE_H
#define STATION_SCADAENGINE_H

#include <QByteArray>
#include <QList>
#include <QObject>

class ScaFileData;
struct ScadaObjectLoadData_t;
struct TextItemLoadData_t;
struct ScheduleItemLoadData_t;
struct RealTimeChartItemLoadData_t;
struct DbQueryTextItemLoadData_t;
struct TableItemLoadData_t;

namespace station {

class Comm;
class ScadaScene;

// The engine of one page: reads its page file and builds and clears its items
// on the scene. This form parses the file and counts item builds and clears;
// the items themselves come with the page runtime.
class ScadaEngine : public QObject
{
    Q_OBJECT
public:
    ScadaEngine(ScadaScene *scene, Comm *comm);
    ~ScadaEngine() override;

    // Parses page file bytes into new file data (owned by the caller) and
    // keeps it as this engine's; null when the bytes are not a page file.
    ScaFileData *scadaengine_readFile(QByteArray *bytes);
    void scadaengine_createObjects();
    void clearAllObjects();

    ScaFileData *fileData() const { return m_fileData; }
    ScadaScene *scene() const { return m_scene; }
    Comm *comm() const { return m_comm; }
    bool objectsCreated() const { return m_objectsCreated; }
    int createCount() const { return m_createCount; }
    int clearCount() const { return m_clearCount; }

signals:
    // The target page id plus 3.
    void request_screen_change(int request);
    // A URL, or a saved report query when it starts with "{".
    void request_weblink_open(const QString &link);

private:
    // The item records a page file hands over; page items own them once
    // built, so until then the engine does.
    struct Records
    {
        QList<ScadaObjectLoadData_t *> objects;
        QList<TextItemLoadData_t *> textItems;
        QList<ScheduleItemLoadData_t *> scheduleItems;
        QList<RealTimeChartItemLoadData_t *> rtchartItems;
        QList<DbQueryTextItemLoadData_t *> dbqTextItems;
        QList<TableItemLoadData_t *> tableItems;
    };
    void freeRecords();

    ScadaScene *m_scene;
    Comm *m_comm;
    ScaFileData *m_fileData = nullptr;
    Records m_records;
    bool m_objectsCreated = false;
    int m_createCount = 0;
    int m_clearCount = 0;
};

} // namespace station

#endif
