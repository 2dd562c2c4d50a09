#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <memory>

#include "alarmhandler.h"
#include "alarmmodels.h"
#include "projectdatabase.h"
#include "recordmetatypes.h"
#include "tagchannelitemmodel.h"
#include "tagvaluecodec.h"
#include "testsupport.h"

using namespace plantserver;

namespace {

pAlarmItem_t alarm(int id, int tag, int comp, double limit, double c1, double c2, const QList<int> &subs,
                   bool enabled = true)
{
    pAlarmItem_t a;
    a.Id = id;
    a.alarm_name = QStringLiteral("A%1").arg(id);
    a.alarm_desc = QStringLiteral("about A%1").arg(id);
    a.alarm_class = id % 2 ? QStringLiteral("Process") : QStringLiteral("Safety");
    a.tagID = tag;
    a.comp_type = qint8(comp);
    a.limitVal = limit;
    a.checkVal1 = c1;
    a.checkVal2 = c2;
    a.subscribers = subs;
    a.enabled = enabled ? 1 : 0;
    return a;
}

// A tag value as the 3 s pass sends it: a double, value-received bit set.
pEtiketItem_t record(int tagId, double value)
{
    pEtiketItem_t item;
    item.Id = quint32(tagId);
    item.Type = pEtiketItem_t::ValueReceivedBit | E_VARIABLETYPE_DBL;
    TagValueCodec::writeValue(item, value);
    return item;
}

// The project: channel PLC1 (station North) with tags 10, 11 and 12, and
//  A1 on tag 10: inside [10, 20], subscribers {3,7}
//  A2 on tag 10: outside [10, 20], subscribers {}
//  A3 on tag 11: equal to 12.3456789 (held as 12.3457), subscribers {7}
//  A4 on tag 12: above 50, disabled
//  A5 on tag 99, which is no tag of the project: above 0
struct Project
{
    QTemporaryDir dir;
    ProjectDatabase pdb{DB_SQLITE, QStringLiteral("alarms")};

    bool open()
    {
        LoginData login;
        login.dbName = dir.filePath(QStringLiteral("alarms.db"));
        pdb.setLoginInfo(login);
        if (!pdb.connectOnlyDataBase() || !pdb.createTables())
            return false;
        pKanalDef_t ch;
        ch.Id = 1;
        ch.Name = QStringLiteral("PLC1");
        ch.Station = QStringLiteral("North");
        pdb.insertChannelWithId(&ch);
        for (int id : {10, 11, 12}) {
            pEtiketDef_t t;
            t.Id = id;
            t.Kanal_Id = 1;
            t.Name = QStringLiteral("Tag%1").arg(id);
            pdb.insertTagWithId(&t);
        }
        QList<pAlarmItem_t> alarms = {alarm(1, 10, 3, 0, 10, 20, {3, 7}), alarm(2, 10, 4, 0, 10, 20, {}),
                                      alarm(3, 11, 0, 12.3456789, 0, 0, {7}), alarm(4, 12, 1, 50, 0, 0, {}, false),
                                      alarm(5, 99, 1, 0, 0, 0, {})};
        for (pAlarmItem_t &a : alarms)
            pdb.insertAlarmWithId(&a);
        pdb.initTagChannelItemModel();
        return true;
    }
    TagChannelItemModel *model() { return pdb.tagChannelItemModel(); }
    QString stateCell(int alarmId) { return model()->getAlarmModelItem(alarmId, AlarmIndex_CurrentState)->text(); }
};

// Every signal of the handler for one alarm, in the order they came.
struct Recorder
{
    QStringList events;
    QList<AlarmLog> logs; // the records of the "new" events
    Recorder(AlarmHandler &h, int alarmId)
    {
        QObject::connect(&h, &AlarmHandler::updateAALog, [this, alarmId](const AlarmLog &l) {
            if (l.alarm_id == alarmId)
                events << QStringLiteral("update");
        });
        QObject::connect(&h, &AlarmHandler::newLog, [this, alarmId](const AlarmLog &l) {
            if (l.alarm_id == alarmId) {
                events << QStringLiteral("new");
                logs << l;
            }
        });
        QObject::connect(&h, &AlarmHandler::removeAALog, [this, alarmId](const AlarmLog &l) {
            if (l.alarm_id == alarmId)
                events << QStringLiteral("remove");
        });
    }
    QStringList take()
    {
        const QStringList out = events;
        events.clear();
        return out;
    }
};

// Lets the queued model changes arrive.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class tst_AlarmHandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void comparisons_data();
    void comparisons();
    void lifecycle();
    void acknowledgement();
    void restoredInstances();
    void subscribers();
    void concurrentUse();

private:
    std::unique_ptr<Project> m_shared; // for tests that read it only
};

void tst_AlarmHandler::initTestCase()
{
    registerRecordMetaTypes();
    m_shared = std::make_unique<Project>();
    QVERIFY(m_shared->open());
}

void tst_AlarmHandler::comparisons_data()
{
    QTest::addColumn<int>("alarmId");
    QTest::addColumn<int>("tagId");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("raised");

    QTest::newRow("inside: lower bound") << 1 << 10 << 10.0 << true;
    QTest::newRow("inside: upper bound") << 1 << 10 << 20.0 << true;
    QTest::newRow("inside: below") << 1 << 10 << 9.99 << false;
    QTest::newRow("inside: above") << 1 << 10 << 20.01 << false;
    QTest::newRow("outside: lower bound") << 2 << 10 << 10.0 << false;
    QTest::newRow("outside: upper bound") << 2 << 10 << 20.0 << false;
    QTest::newRow("outside: below") << 2 << 10 << 9.99 << true;
    QTest::newRow("outside: above") << 2 << 10 << 20.01 << true;
    QTest::newRow("equal: the model's six digits") << 3 << 11 << 12.3457 << true;
    QTest::newRow("equal: the defined value") << 3 << 11 << 12.3456789 << false;
    QTest::newRow("NaN: inside") << 1 << 10 << double(NAN) << false;
    QTest::newRow("NaN: outside") << 2 << 10 << double(NAN) << false;
    QTest::newRow("disabled") << 4 << 12 << 60.0 << false;
}

void tst_AlarmHandler::comparisons()
{
    QFETCH(int, alarmId);
    QFETCH(int, tagId);
    QFETCH(double, value);
    QFETCH(bool, raised);
    AlarmHandler h;
    h.init(nullptr, m_shared->model(), {});
    h.checkForAlarm(record(tagId, value));
    QCOMPARE(h.getAlarmState(alarmId), raised ? ALRM_STATE_ACTIVE : ALRM_STATE_IDLE);
}

void tst_AlarmHandler::lifecycle()
{
    Project p;
    QVERIFY(p.open());
    AlarmHandler h;
    h.init(nullptr, p.model(), {});
    Recorder a1(h, 1);

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    h.checkForAlarm(record(10, 15));
    QCOMPARE(a1.take(), (QStringList{"update", "new"}));
    const AlarmLog trig = a1.logs.last();
    QCOMPARE(trig.currentState, ALRM_STATE_ACTIVE);
    QCOMPARE(trig.dataVal, 15.0);
    QVERIFY(trig.trigertime >= before && trig.trigertime <= QDateTime::currentMSecsSinceEpoch());
    QCOMPARE(trig.logtime, trig.trigertime);
    QCOMPARE(trig.acktime, qint64(-1));
    QCOMPARE(trig.recovtime, qint64(-1));

    // the active row and the state cell follow in the GUI thread
    settle();
    QStandardItem *row = h.models()->getActiveAlarmModelItem(1, ACT_ALARM_STATION);
    QVERIFY(row);
    const QStandardItemModel *active = h.activeAlarmsModel();
    const int r = row->row();
    QStringList cells;
    for (int c = 0; c < ACT_ALARM_MAX; ++c)
        cells << active->item(r, c)->text();
    QCOMPARE(cells, (QStringList{"1", "", "", "1", "North", "PLC1", "Process", "A1", "about A1", "15", "Tag10",
                                 QString::number(trig.trigertime)}));
    QVERIFY(!(active->item(r, 0)->flags() & Qt::ItemIsEditable));
    QCOMPARE(p.stateCell(1), QStringLiteral("1"));
    QCOMPARE(p.model()->getAlarmLogModel()->rowCount(), 1);

    // still in its condition with another value: the instance changes, no log row
    h.checkForAlarm(record(10, 16.5));
    h.checkForAlarm(record(10, 16.5));
    QCOMPARE(a1.take(), QStringList{"update"});
    AlarmLog current;
    QVERIFY(h.activeAlarmWithID(1, &current));
    QCOMPARE(current.dataVal, 16.5);
    QCOMPARE(current.trigertime, trig.trigertime);
    settle();
    QCOMPARE(h.models()->getActiveAlarmModelItem(1, ACT_ALARM_VALUE)->data(Qt::DisplayRole), QVariant(16.5));
    QCOMPARE(p.model()->getAlarmLogModel()->rowCount(), 1);

    // recovery: a recovery event, then the instance ends
    h.checkForAlarm(record(10, 25));
    QCOMPARE(a1.take(), (QStringList{"new", "remove"}));
    const AlarmLog recov = a1.logs.last();
    QCOMPARE(recov.currentState, ALRM_STATE_IDLE);
    QCOMPARE(recov.dataVal, 25.0);
    QVERIFY(recov.recovtime >= trig.trigertime);
    QCOMPARE(recov.logtime, recov.recovtime);
    QCOMPARE(recov.trigertime, qint64(-1));
    QCOMPARE(recov.acktime, qint64(-1));
    QVERIFY(!h.activeAlarmWithID(1, nullptr));
    settle();
    QVERIFY(!h.models()->getActiveAlarmModelItem(1, ACT_ALARM_ID));
    QCOMPARE(p.stateCell(1), QStringLiteral("0"));

    // a new violation is a new instance with its own trigger
    h.checkForAlarm(record(10, 11));
    QCOMPARE(a1.take(), (QStringList{"update", "new"}));
    QVERIFY(a1.logs.last().trigertime >= recov.recovtime);
    QCOMPARE(a1.logs.last().dataVal, 11.0);

    // a value that is no number ends it
    h.checkForAlarm(record(10, NAN));
    QCOMPARE(a1.take(), (QStringList{"new", "remove"}));
    QVERIFY(std::isnan(a1.logs.last().dataVal));
}

void tst_AlarmHandler::acknowledgement()
{
    Project p;
    QVERIFY(p.open());
    AlarmHandler h;
    h.init(nullptr, p.model(), {});
    Recorder a1(h, 1);
    Recorder a3(h, 3);
    QSignalSpy views(&h, &AlarmHandler::shouldUpdateView);

    h.checkForAlarm(record(10, 15));
    a1.take();
    h.setAlarmAckowledged(1, QStringLiteral("ada"), QStringLiteral("seen it"));
    QCOMPARE(a1.take(), (QStringList{"new", "update"}));
    const AlarmLog ack = a1.logs.last();
    QCOMPARE(ack.currentState, ALRM_STATE_ACKNOWLEDGED);
    QVERIFY(ack.acktime > 0);
    QCOMPARE(ack.logtime, ack.acktime);
    QCOMPARE(ack.trigertime, qint64(-1));
    QCOMPARE(ack.recovtime, qint64(-1));
    QCOMPARE(ack.acknowledger, QStringLiteral("ada"));
    QCOMPARE(ack.ackmessage, QStringLiteral("seen it"));
    QCOMPARE(h.getAlarmState(1), ALRM_STATE_ACKNOWLEDGED);
    settle();
    QCOMPARE(h.models()->getActiveAlarmModelItem(1, ACT_ALARM_STATE)->text(), QStringLiteral("2"));
    QCOMPARE(h.models()->getActiveAlarmModelItem(1, ACT_ALARM_EXECUTER)->text(), QStringLiteral("ada"));
    QCOMPARE(h.models()->getActiveAlarmModelItem(1, ACT_ALARM_ACKMESSAGE)->text(), QStringLiteral("seen it"));
    QCOMPARE(p.stateCell(1), QStringLiteral("2"));
    QVERIFY(views.count() > 0);

    // still acknowledged while its value moves inside the condition
    h.checkForAlarm(record(10, 18));
    QCOMPARE(a1.take(), QStringList{"update"});
    QCOMPARE(h.getAlarmState(1), ALRM_STATE_ACKNOWLEDGED);

    // an idle alarm: only its state cell changes
    h.setAlarmAckowledged(3, QStringLiteral("ada"), QStringLiteral("nothing"));
    QCOMPARE(a3.take(), QStringList());
    settle();
    QCOMPARE(p.stateCell(3), QStringLiteral("2"));
    QVERIFY(!h.activeAlarmWithID(3, nullptr));
    // an unknown alarm changes nothing
    h.setAlarmAckowledged(42, QStringLiteral("ada"), QString());
}

void tst_AlarmHandler::restoredInstances()
{
    Project p;
    QVERIFY(p.open());
    AlarmHandler h;
    QSignalSpy newLogs(&h, &AlarmHandler::newLog);
    QSignalSpy updates(&h, &AlarmHandler::updateAALog);
    QList<AlarmLog> restored;
    for (int id : {1, 5, 4}) {
        AlarmLog l;
        l.alarmlog_id = 100 + id;
        l.alarm_id = id;
        l.dataVal = 55;
        l.currentState = id == 1 ? ALRM_STATE_ACKNOWLEDGED : ALRM_STATE_ACTIVE;
        l.trigertime = id == 1 ? -1 : 500;
        l.acktime = id == 1 ? 1000 : -1;
        restored << l;
    }
    h.init(nullptr, p.model(), restored);
    QCOMPARE(newLogs.count() + updates.count(), 0);
    QCOMPARE(h.activeAlarmList(-1).size(), 3);

    // rows for A1 and A4; A5's tag is not in the project: active without a row
    const QStandardItemModel *active = h.activeAlarmsModel();
    QCOMPARE(active->rowCount(), 2);
    QCOMPARE(h.models()->getActiveAlarmModelItem(1, ACT_ALARM_EVENTTIME)->text(), QStringLiteral("1000"));
    QCOMPARE(h.models()->getActiveAlarmModelItem(1, ACT_ALARM_STATE)->text(), QStringLiteral("2"));
    QVERIFY(!h.models()->getActiveAlarmModelItem(5, ACT_ALARM_ID));
    QCOMPARE(active->headerData(ACT_ALARM_EVENTTIME, Qt::Horizontal).toString(), QStringLiteral("Event Time"));
    QCOMPARE(h.activeAlarmList(-1).at(0).alarmlog_id, 101);

    // A4 is disabled: never evaluated, so never ends
    h.checkForAlarm(record(12, 0));
    QCOMPARE(h.getAlarmState(4), ALRM_STATE_ACTIVE);
    // A5 is evaluated like any other and ends
    h.checkForAlarm(record(99, -1));
    QCOMPARE(h.getAlarmState(5), ALRM_STATE_IDLE);
    QCOMPARE(newLogs.count(), 1);
}

void tst_AlarmHandler::subscribers()
{
    Project p;
    QVERIFY(p.open());
    AlarmHandler h;
    h.init(nullptr, p.model(), {});
    h.checkForAlarm(record(10, 25));       // A2 ("{}")
    h.checkForAlarm(record(11, 12.3457));  // A3 ({7})
    auto ids = [&h](int user) {
        QList<int> out;
        for (const AlarmLog &l : h.activeAlarmList(user))
            out << l.alarm_id;
        return out;
    };
    QCOMPARE(ids(-1), (QList<int>{2, 3}));
    QCOMPARE(ids(7), QList<int>{3});
    QCOMPARE(ids(3), QList<int>());
    QCOMPARE(ids(0), QList<int>()); // "{}" has no subscriber, not user 0
    QVERIFY(h.userIsSubscribedForAlarm(3, 1));
    QVERIFY(!h.userIsSubscribedForAlarm(0, 2));
    QVERIFY(!h.userIsSubscribedForAlarm(7, 42));
    pAlarmItem_t a;
    QVERIFY(h.alarmWithID(1, &a));
    QCOMPARE(a.subscribers, (QList<int>{3, 7}));
    QCOMPARE(h.definedAlarmList().size(), 5);
}

void tst_AlarmHandler::concurrentUse()
{
    Project p;
    QVERIFY(p.open());
    // deleted last, after its thread stopped
    std::unique_ptr<AlarmHandler> handler = std::make_unique<AlarmHandler>();
    AlarmHandler *h = handler.get();
    h->init(nullptr, p.model(), {});

    // the item models may change only in this (the GUI) thread
    QThread *gui = QThread::currentThread();
    std::atomic<int> offThread{0};
    auto watch = [&] {
        if (QThread::currentThread() != gui)
            ++offThread;
    };
    QStandardItemModel *active = h->activeAlarmsModel();
    connect(active, &QAbstractItemModel::rowsInserted, this, watch, Qt::DirectConnection);
    connect(active, &QAbstractItemModel::rowsRemoved, this, watch, Qt::DirectConnection);
    connect(active, &QAbstractItemModel::dataChanged, this, watch, Qt::DirectConnection);
    connect(p.model()->getAlarmModel(), &QAbstractItemModel::dataChanged, this, watch, Qt::DirectConnection);
    connect(p.model()->getAlarmLogModel(), &QAbstractItemModel::rowsInserted, this, watch, Qt::DirectConnection);
    std::atomic<int> logged{0};
    connect(h, &AlarmHandler::newLog, this, [&] { ++logged; }, Qt::DirectConnection);
    // a queued call to the handler, as the tag pass makes it
    auto check = [h](const pEtiketItem_t &item, Qt::ConnectionType type) {
        QMetaObject::invokeMethod(h, "checkForAlarm", type, Q_ARG(pEtiketItem_t, item));
    };

    QThread alarmThread;
    h->moveToThread(&alarmThread);
    alarmThread.start();
    struct Stop
    {
        QThread &t;
        ~Stop()
        {
            t.quit();
            t.wait();
        }
    } stop{alarmThread};

    // Values that raise, change and end A1, A2 and A3 over and over, sent in
    // bursts while this thread acknowledges, asks as the dispatcher and the
    // mail do, and reads the models as the views do.
    for (int burst = 0; burst < 40; ++burst) {
        for (int i = 0; i < 100; ++i) {
            const double v = (i % 4 == 3) ? 25.0 : 10.0 + (i % 7);
            check(record(10, v), Qt::QueuedConnection);
            check(record(11, i % 2 ? 12.3457 : 1.0), Qt::QueuedConnection);
        }
        for (int round = 0; round < 20; ++round) {
            if (h->getAlarmState(1) != ALRM_STATE_ACKNOWLEDGED)
                h->setAlarmAckowledged(1, QStringLiteral("ada"), QStringLiteral("ok"));
            for (const AlarmLog &l : h->activeAlarmList(7))
                QVERIFY(h->userIsSubscribedForAlarm(7, l.alarm_id));
            h->setMailSent(3);
            QCOMPARE(h->definedAlarmList().size(), 5);
            for (int r = 0; r < active->rowCount(); ++r)
                QVERIFY(!active->item(r, ACT_ALARM_ID)->text().isEmpty());
            QCoreApplication::processEvents();
        }
    }
    // The last values leave only A2 raised. Queued, then a blocking call
    // without arguments waits for them: a blocking call's argument is read
    // from this thread's stack, ordered by Qt's semaphore, which
    // ThreadSanitizer cannot see.
    check(record(10, 25), Qt::QueuedConnection);
    check(record(11, 1), Qt::QueuedConnection);
    QMetaObject::invokeMethod(h, [] {}, Qt::BlockingQueuedConnection);
    QTRY_COMPARE_WITH_TIMEOUT(active->rowCount(), 1, testsupport::HangMs);
    QCOMPARE(h->activeAlarmList(-1).size(), 1);
    QCOMPARE(h->activeAlarmList(-1).at(0).alarm_id, 2);
    QVERIFY(logged > 0);
    QCOMPARE(offThread.load(), 0);
}

QTEST_GUILESS_MAIN(tst_AlarmHandler)
#include "tst_alarmhandler.moc"
