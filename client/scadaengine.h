#ifndef STATION_SCADAENGINE_H
#define STATION_SCADAENGINE_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class ScaFileData;
struct ScadaObjectLoadData_t;
struct TextItemLoadData_t;
struct ScheduleItemLoadData_t;
struct RealTimeChartItemLoadData_t;
struct DbQueryTextItemLoadData_t;
struct TableItemLoadData_t;

namespace station {

class Comm;
class DbQueryTextItem;
class RealTimeChartItem;
class ScadaObject;
class ScadaScene;
class TableItem;
class TextItem;

// The engine of one page: reads its page file, builds its live items on the
// page's scene and refreshes them every 500 ms from the station's tag table;
// objects' page changes and web links leave through its two signals.
class ScadaEngine : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultUpdateInterval = 500;

    ScadaEngine(ScadaScene *scene, Comm *comm);
    ~ScadaEngine() override;

    // Parses page file bytes into new file data (owned by the caller) and
    // keeps it as this engine's; null when the bytes are not a page file.
    ScaFileData *scadaengine_readFile(QByteArray *bytes);
    // Reads and parses a page file into *out: the path without ".sca", or
    // "READ_ERROR" (the engine's file data then stays as it was).
    QString scadaengine_readFile(const QString &path, ScaFileData **out);
    void scadaengine_createObjects();
    void clearAllObjects();
    void queueComponentDataRequest(ScadaObject *object, const QString &uid);
    static void displayDebugTime(const QString &text);

    ScaFileData *fileData() const { return m_fileData; }
    ScadaScene *scene() const;
    Comm *comm() const { return m_comm; }
    bool objectsCreated() const { return m_objectsCreated; }
    int createCount() const { return m_createCount; }
    int clearCount() const { return m_clearCount; }

    QList<ScadaObject *> objects() const { return m_objects; }
    QList<TextItem *> textItems() const { return m_textItems; }
    QList<RealTimeChartItem *> chartItems() const { return m_chartItems; }
    QList<DbQueryTextItem *> dbqTextItems() const { return m_dbqTextItems; }
    QList<TableItem *> tableItems() const { return m_tableItems; }

    QTimer *updateTimer() const { return m_updateTimer; }
    // The refresh period in ms (500); tests shorten it.
    void setUpdateInterval(int ms) { m_updateInterval = ms; }
    // Called with the count of items made so far each time creation is about
    // to serve the event loop.
    void setYieldHook(std::function<void(int)> hook) { m_yieldHook = std::move(hook); }

signals:
    // The target page id plus 3.
    void request_screen_change(int pp);
    // A URL, or a saved report query when it starts with "{".
    void request_weblink_open(const QString &wl);

public slots:
    void scadaengine_updatescene();

private:
    // The item records a page file hands over: the file data only lists
    // them, so the engine frees them when the next file replaces them or the
    // engine goes (after its items, which point into them).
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
    void adopt(ScaFileData *data);
    bool createItems();
    // Serves the event loop every step items; false when creation must stop
    // because the page was cleared, rebuilt or the engine went meanwhile.
    bool yieldDuringCreation(int created, int step, quint64 run);

    QTimer *m_updateTimer;
    Comm *m_comm;
    ScaFileData *m_fileData = nullptr;
    QPointer<ScadaScene> m_scene;
    QList<ScadaObject *> m_objects;
    QList<RealTimeChartItem *> m_chartItems;
    QList<DbQueryTextItem *> m_dbqTextItems;
    QList<TextItem *> m_textItems;
    QList<TableItem *> m_tableItems;
    bool m_busy = false;
    // Bumped by every creation and clear: a creation that finds it changed
    // after serving the event loop was overtaken and stops.
    quint64 m_creationRun = 0;
    Records m_records;
    int m_updateInterval = DefaultUpdateInterval;
    std::function<void(int)> m_yieldHook;
    bool m_objectsCreated = false;
    int m_createCount = 0;
    int m_clearCount = 0;
};

} // namespace station

#endif
