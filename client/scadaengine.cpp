/*
 * Builds and refreshes a live page on a scene: a page file's records are adopted and owned here,
 * createItems makes one scene item per record, and a timer then updates the items every interval.
 * Items point into the records, so adopting another file or destroying the engine clears the items
 * before freeing the records. Building yields to the event loop in steps of about a seventh of the
 * items. m_creationRun rises with each build and clear, so a build or update pass that finds it
 * changed after events ran stops. Objects whose component did not load queue a file request on the
 * connection, and clearing the page unhooks them from those commands.
 */
#include "scadaengine.h"

#include "comm.h"
#include "coreapp.h"
#include "dbquerytextitem.h"
#include "projectdata.h"
#include "realtimechartitem.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scafileprocessor.h"
#include "scheduleitem.h"
#include "tableitem.h"
#include "textitem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLoggingCategory>
#include <QSet>
#include <QTime>
#include <QTimer>

#include <algorithm>

namespace station {

namespace {

Q_LOGGING_CATEGORY(lcPageEngine, "station.pageengine", QtInfoMsg)

template <typename T>
void freeList(QList<T *> &list)
{
    // Each record owns its root data, which is freed with it; a null entry is skipped and the list
    // ends empty.
    for (T *record : qAsConst(list)) {
        if (record)
            delete record->rootData;
        delete record;
    }
    list.clear();
}

} // namespace

ScadaEngine::ScadaEngine(ScadaScene *scene, Comm *comm)
    : m_updateTimer(new QTimer(this))
    , m_comm(comm)
    , m_scene(scene)
{
    // The timer runs only after scadaengine_createObjects finishes a build; clearAllObjects stops
    // it.
    connect(m_updateTimer, &QTimer::timeout, this, &ScadaEngine::scadaengine_updatescene);
}

ScadaEngine::~ScadaEngine()
{
    // The items point into the records: they go first.
    if (m_objectsCreated)
        clearAllObjects();
    freeRecords();
}

ScadaScene *ScadaEngine::scene() const
{
    return m_scene;
}

void ScadaEngine::freeRecords()
{
    freeList(m_records.objects);
    freeList(m_records.textItems);
    freeList(m_records.scheduleItems);
    freeList(m_records.rtchartItems);
    freeList(m_records.dbqTextItems);
    freeList(m_records.tableItems);
}

// Takes the file's record lists as its own: items built from the old records go first, then those
// records are freed.
void ScadaEngine::adopt(ScaFileData *data)
{
    if (m_objectsCreated)
        clearAllObjects();
    freeRecords();
    m_records = {data->objects, data->textItems, data->scheduleItems,
                 data->rtchartItems, data->dbqTextItems, data->tableItems};
    m_fileData = data;
}

ScaFileData *ScadaEngine::scadaengine_readFile(QByteArray *bytes)
{
    // The caller has discarded the previous file data.
    m_fileData = nullptr;
    // A null buffer or unreadable data returns null with m_fileData cleared while the previous
    // records stay held.
    if (!bytes)
        return nullptr;
    ScaFileData *data = ScaFileProcessor::loadFileData(*bytes);
    if (!data)
        return nullptr;
    adopt(data);
    return data;
}

QString ScadaEngine::scadaengine_readFile(const QString &path, ScaFileData **out)
{
    // On failure the previous records and m_fileData stay as they were.
    static const QString readError = QStringLiteral("READ_ERROR");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return readError;
    ScaFileData *data = ScaFileProcessor::loadFileData(file.readAll());
    if (!data)
        return readError;
    adopt(data);
    if (out)
        *out = data;
    // The page name is the path with every ".sca" removed, so "pages/main.sca" gives "pages/main".
    return QString(path).remove(QStringLiteral(".sca"));
}

void ScadaEngine::displayDebugTime(const QString &text)
{
    qCDebug(lcPageEngine).noquote() << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + " , " + text;
}

void ScadaEngine::scadaengine_createObjects()
{
    // The counter rises even when nothing is built.
    ++m_createCount;
    displayDebugTime(QStringLiteral("scadaengine_createObjects starts."));
    m_objects.clear();
    if (!m_fileData || !m_scene)
        return;
    // Set before building, so a clear after a partial build still empties the scene.
    m_objectsCreated = true;
    QPointer<ScadaEngine> self(this);
    if (!createItems())
        return; // overtaken while the event loop ran: no timer, and maybe no engine
    displayDebugTime(QStringLiteral("scadaengine_createObjects ends."));
    scadaengine_updatescene();
    if (!self)
        return; // a request handler of the first pass may end the page
    m_updateTimer->start(m_updateInterval);
}

bool ScadaEngine::yieldDuringCreation(int created, int step, quint64 run)
{
    // Only every step-th item runs the hook and the event loop; the others continue at once.
    if (created % step != 0)
        return true;
    QPointer<ScadaEngine> self(this);
    if (m_yieldHook)
        m_yieldHook(created);
    // The hook and the events may delete the engine or start a clear or a new build, so each is
    // checked; false makes createItems stop at once.
    if (self && m_creationRun == run)
        QCoreApplication::processEvents();
    return self && m_creationRun == run && m_scene;
}

bool ScadaEngine::createItems()
{
    const quint64 run = ++m_creationRun;
    const ScaFileData &data = *m_fileData;
    const int total = data.objects.size() + data.textItems.size() + data.scheduleItems.size()
        + data.rtchartItems.size() + data.dbqTextItems.size();
    // Tables are not in the total but still count toward created: 20 records give step 20 / 7 + 1
    // = 3, a yield after items 3, 6, ... 18.
    const int step = total / 7 + 1;
    int created = 0;
    // Lists are copied: the file data may be replaced while the event loop runs.
    const auto objects = data.objects;
    const auto texts = data.textItems;
    const auto schedules = data.scheduleItems;
    const auto charts = data.rtchartItems;
    const auto dbqTexts = data.dbqTextItems;
    const auto tables = data.tableItems;
    auto place = [](QGraphicsItem *item, const RootScadaData *root) {
        if (root)
            item->setPos(root->x, root->y);
    };

    for (ScadaObjectLoadData_t *record : objects) {
        // Records without root data are skipped and do not count toward the yields.
        if (!record || !record->rootData)
            continue;
        auto *object = new ScadaObject(m_scene, record, ITEM_SCADAOBJECT);
        place(object, record->rootData);
        // An object whose component did not load asks the server for its file; it is still added
        // to the scene.
        if (!object->objectAddSuccesful())
            queueComponentDataRequest(object, record->componentUid);
        m_scene->addItem(object);
        object->setCommInterface(m_comm);
        m_objects.append(object);
        if (!yieldDuringCreation(++created, step, run))
            return false;
    }
    for (TextItemLoadData_t *record : texts) {
        if (!record || !record->rootData)
            continue;
        auto *text = new TextItem(record, m_scene);
        place(text, record->rootData);
        m_scene->addItem(text);
        m_textItems.append(text);
        if (!yieldDuringCreation(++created, step, run))
            return false;
    }
    for (ScheduleItemLoadData_t *record : schedules) {
        if (!record || !record->rootData)
            continue;
        auto *schedule = new ScheduleItem(m_scene, record);
        place(schedule, record->rootData);
        schedule->setCommInterface(m_comm);
        m_scene->addItem(schedule);
        // Schedule items join m_objects, so each update pass and each clear handles them with the
        // objects.
        m_objects.append(schedule);
        if (!yieldDuringCreation(++created, step, run))
            return false;
    }
    for (RealTimeChartItemLoadData_t *record : charts) {
        if (!record || !record->rootData)
            continue;
        auto *chart = new RealTimeChartItem(m_scene, record, m_comm);
        place(chart, record->rootData);
        m_scene->addItem(chart);
        m_chartItems.append(chart);
        if (!yieldDuringCreation(++created, step, run))
            return false;
    }
    for (DbQueryTextItemLoadData_t *record : dbqTexts) {
        if (!record || !record->rootData)
            continue;
        auto *text = new DbQueryTextItem(m_scene, record, m_comm);
        place(text, record->rootData);
        m_scene->addItem(text);
        m_dbqTextItems.append(text);
        if (!yieldDuringCreation(++created, step, run))
            return false;
    }
    for (TableItemLoadData_t *record : tables) {
        if (!record || !record->rootData)
            continue;
        auto *table = new TableItem(m_scene, record);
        place(table, record->rootData);
        m_scene->addItem(table);
        table->setCommInterface(m_comm);
        m_tableItems.append(table);
        if (!yieldDuringCreation(++created, step, run))
            return false;
    }
    return true;
}

void ScadaEngine::scadaengine_updatescene()
{
    // m_busy is set only while clearAllObjects runs, so a pass reaching here during a clear does
    // nothing.
    if (m_busy)
        return;
    QPointer<ScadaEngine> self(this);
    // All the page's expressions share one wait budget per pass (the scene
    // may go with a request's receiver, so no guard object holds it).
    QPointer<ScadaScene> scene(m_scene);
    if (scene)
        scene->expressionBudget()->beginPass();
    const auto endPass = [&scene] {
        if (scene)
            scene->expressionBudget()->endPass();
    };
    // A signal's receiver may clear or rebuild the page: work on a copy and
    // stop when this pass was overtaken.
    const quint64 run = m_creationRun;
    const QList<ScadaObject *> objects = m_objects;
    for (ScadaObject *object : objects) {
        object->scadaobj_update();
        // Only the first pending page change or web link is emitted per pass, and it is cleared
        // before the emit; objects after it are not updated until the next pass.
        if (const int target = object->pendingPageTarget()) {
            object->setPendingPageTarget(0);
            emit request_screen_change(target);
            break;
        }
        if (!object->pendingWebLink().isNull()) {
            const QString link = object->pendingWebLink();
            object->setPendingWebLink(QString());
            emit request_weblink_open(link);
            break;
        }
    }
    if (!self || m_creationRun != run) {
        endPass();
        return;
    }
    // Tables are updated after the objects unless the engine went or the page was cleared or
    // rebuilt meanwhile.
    for (TableItem *table : qAsConst(m_tableItems))
        table->scadaobj_update();
    endPass();
}

void ScadaEngine::queueComponentDataRequest(ScadaObject *object, const QString &uid)
{
    if (!m_comm)
        return;
    // The uid comes from the page file and names a file on the server: one
    // that could name a folder is never asked for (the placeholder stays).
    const bool control = std::any_of(uid.cbegin(), uid.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (uid.isEmpty())
        return;
    if (uid.contains(QLatin1Char('/')) || uid.contains(QLatin1Char('\\')) || control
        || uid == QLatin1String(".") || uid == QLatin1String("..")) {
        qWarning() << "Component not requested, its uid cannot name a file:" << uid;
        return;
    }
    // The server file name is the uid behind a fixed prefix; a receive slot already holding that
    // name means the file is on its way, so no second request goes out.
    const QString fileName = QStringLiteral("req_comx_file_") + uid;
    for (const FileReceiveSlot &slot : qAsConst(m_comm->fileSlots))
        if (slot.fileName == fileName)
            return;
    // The random transaction number ties the server's reply to this queue item, which records the
    // asking object.
    auto *item = new CommandQueueItem;
    item->transNo = CoreApp::getRandomNumber();
    item->type = CMD_COMPONENT_FILE;
    item->object = object;
    m_comm->appendCommand(item);
    m_comm->requestFile(item->transNo, fileName);
}

void ScadaEngine::clearAllObjects()
{
    ++m_clearCount;
    // Bumping the run makes any build or update pass still inside the event loop stop when it
    // resumes.
    ++m_creationRun;
    m_busy = true;
    m_updateTimer->stop();
    // Only this page's objects are unhooked from queued commands; items of other owners keep
    // theirs.
    if (m_comm && !m_comm->commands().isEmpty()) {
        // Pending component requests outlive the objects that asked.
        const QSet<ScadaObject *> mine(m_objects.cbegin(), m_objects.cend());
        for (CommandQueueItem *item : m_comm->commands())
            if (item->object && mine.contains(item->object))
                item->object = nullptr;
    }
    if (m_scene) {
        // QGraphicsScene::clear deletes every item, so the lists below hold dangling pointers
        // until they are emptied.
        m_scene->clear();
        m_scene->expressionBudget()->clear();
    }
    m_objects.clear();
    m_chartItems.clear();
    m_dbqTextItems.clear();
    m_textItems.clear();
    m_tableItems.clear();
    m_busy = false;
    m_objectsCreated = false;
}

} // namespace station
