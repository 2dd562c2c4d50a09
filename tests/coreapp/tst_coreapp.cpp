/*
 * Unit tests for CoreApp's server core: decoding raw 8-byte tag values by type code, loading
 * channel, tag, user and alarm lists from a SQLite project database, reading the heartbeat id from
 * the command line, the clean-up clock's timing, and the log clean-up requests it sends.
 * initTestCase runs first and points XDG_CONFIG_HOME into a temporary folder. Each test builds its
 * own PlainConsole and CoreApp. The database test fills a ProjectDatabase, builds its tag-channel
 * model and hands the database to CoreApp before any load call.
 */
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

#include "alarmclock.h"
#include "coreapp.h"
#include "plainconsole.h"
#include "projectdatabase.h"
#include "recordmetatypes.h"
#include "tagchannelitemmodel.h"
#include "testsupport.h"

using namespace plantserver;

namespace {

// Builds a channel record with only id, name and enabled set; every other field keeps its default,
// which later comparisons rely on.
pKanalDef_t channel(int id, const QString &name, bool enabled)
{
    pKanalDef_t c;
    c.Id = id;
    c.Name = name;
    c.Enabled = enabled;
    return c;
}

// Builds a tag named "T" plus its id (T10 for id 10) on channel channelId, enabled unless the
// caller says otherwise.
pEtiketDef_t tag(int id, int channelId, bool enabled = true)
{
    pEtiketDef_t t;
    t.Id = id;
    t.Name = QStringLiteral("T%1").arg(id);
    t.Kanal_Id = channelId;
    t.Enabled = enabled;
    return t;
}

} // namespace

class tst_CoreApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void valueDecoding_data();
    void valueDecoding();
    void unknownTypeLeavesValue();

    void listsFromProjectDatabase();
    void heartbeatFromCommandLine_data();
    void heartbeatFromCommandLine();
    void cleanUpClock_data();
    void cleanUpClock();
    void cleanUpRequests_data();
    void cleanUpRequests();

private:
    // Lives as long as the test object, so the folder handed to XDG_CONFIG_HOME stays on disk for
    // every test.
    QTemporaryDir m_home;
};

void tst_CoreApp::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Registered once here, before any test builds a CoreApp or spies on its signals.
    registerRecordMetaTypes();
    // Settings that follow XDG_CONFIG_HOME land in this temporary folder rather than the user's
    // own.
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toLocal8Bit());
}

void tst_CoreApp::valueDecoding_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVariant>("expected");

    // Each row holds a name, the type code, eight bytes written as hex, and the value with the
    // exact QVariant type expected. Signed types give qint64, unsigned types give quint64, FLT
    // gives a float and DBL gives a double.
    auto row = [](const char *name, uint type, const char *hex, const QVariant &v) {
        QTest::newRow(name) << type << testsupport::fromHex(hex) << v;
    };
    row("S16 FF FF", 0, "FF FF 00 00 00 00 00 00", QVariant(qint64(-1)));
    row("U16 FF FF", 1, "FF FF 00 00 00 00 00 00", QVariant(quint64(65535)));
    // Plain types read the most significant byte first: 01 02 gives 0x0102 = 258.
    row("U16 01 02", 1, "01 02 00 00 00 00 00 00", QVariant(quint64(258)));
    row("S32", 2, "FF FF FF FF 00 00 00 00", QVariant(qint64(-1)));
    row("U32", 3, "FF FF FF FF 00 00 00 00", QVariant(quint64(4294967295u)));
    row("U32 00 01 00 00", 3, "00 01 00 00 00 00 00 00", QVariant(quint64(65536)));
    row("S64", 4, "FF FF FF FF FF FF FF FE", QVariant(qint64(-2)));
    row("U64", 5, "80 00 00 00 00 00 00 01", QVariant(quint64(0x8000000000000001ull)));
    row("FLT", 6, "41 AC 00 00 00 00 00 00", QVariant(21.5f));
    row("DBL", 7, "40 35 80 00 00 00 00 00", QVariant(21.5));
    row("INV S16", 8, "FE FF 00 00 00 00 00 00", QVariant(qint64(-2)));
    // Inverse 16-bit types swap the two bytes: 01 02 gives 0x0201 = 513.
    row("INV U16 01 02", 9, "01 02 00 00 00 00 00 00", QVariant(quint64(513)));
    row("INV S32", 10, "FF FE FF FF 00 00 00 00", QVariant(qint64(-2)));
    // Inverse wider types reverse the order of 16-bit words but keep each word's bytes: 0001 0000
    // becomes 0000 0001 = 1. The S64, U64 and DBL rows follow the same rule.
    row("INV U32 00 01 00 00", 11, "00 01 00 00 00 00 00 00", QVariant(quint64(1)));
    row("INV S64", 12, "FF FE FF FF FF FF FF FF", QVariant(qint64(-2)));
    row("INV U64", 13, "00 01 00 02 00 03 00 04", QVariant(quint64(0x0004000300020001ull)));
    row("INV FLT", 14, "00 00 41 AC 00 00 00 00", QVariant(21.5f));
    row("INV DBL", 15, "00 00 00 00 80 00 40 35", QVariant(21.5));
    // the byte's own value, not reduced to a truth value
    row("BOOLEAN 02", 16, "02 00 00 00 00 00 00 00", QVariant(int(2)));
    row("BOOLEAN FF", 16, "FF 00 00 00 00 00 00 00", QVariant(int(255)));
    // only the low byte counts: status bits 30 and 31 never disturb it
    row("DBL with status bits", 0xC0000007u, "40 35 80 00 00 00 00 00", QVariant(21.5));
    // 0x80000001 has low byte 1, so it decodes as U16: 00 2A gives 42.
    row("U16 with stale bit", 0x80000001u, "00 2A 00 00 00 00 00 00", QVariant(quint64(42)));
}

void tst_CoreApp::valueDecoding()
{
    QFETCH(uint, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QVariant, expected);
    QVariant out;
    CoreApp::get_etiket_value(&out, type, reinterpret_cast<const uchar *>(bytes.constData()));
    // The type is checked on its own, so a quint64 where a qint64 is expected fails even when the
    // numbers match.
    QCOMPARE(out.userType(), expected.userType());
    QCOMPARE(out, expected);
}

void tst_CoreApp::unknownTypeLeavesValue()
{
    const uchar bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // 17 and 255 lie above the highest code in the table, 16. 0x40000011 has low byte 0x11 = 17,
    // so the status bit cannot turn it into a known type.
    for (uint type : {17u, 255u, 0x40000011u}) {
        // Seeded with a string, so any write, even of a null value, would show in the comparison.
        QVariant out(QStringLiteral("before"));
        CoreApp::get_etiket_value(&out, type, bytes);
        QCOMPARE(out, QVariant(QStringLiteral("before")));
    }
}

void tst_CoreApp::listsFromProjectDatabase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A SQLite file inside a fresh temporary folder, so each run starts from empty tables.
    ProjectDatabase pdb(DB_SQLITE, QStringLiteral("core"));
    LoginData login;
    login.dbName = dir.filePath(QStringLiteral("pump.db"));
    pdb.setLoginInfo(login);
    QVERIFY(pdb.connectOnlyDataBase());
    QVERIFY(pdb.createTables());

    pKanalDef_t plc = channel(1, QStringLiteral("PLC1"), true);
    plc.ProtokolType = E_PROTOCOLTYPE_HALVOREN_TCPBUS;
    plc.ServerIP = QStringLiteral("10.0.0.7");
    plc.ServerPORT = 1502;
    plc.GroupID = 2;
    plc.Paritybit = Parity_Even;
    plc.Station = QStringLiteral("North");
    pKanalDef_t old = channel(2, QStringLiteral("Old"), false);
    pKanalDef_t lineA = channel(3, QStringLiteral("Line A"), true);
    // Inserted with their own ids, so later lookups can use those numbers.
    for (pKanalDef_t *c : {&plc, &old, &lineA})
        pdb.insertChannelWithId(c);

    pEtiketDef_t t10 = tag(10, 1);
    // Set near the bottom of the qint64 range, to show the full 64-bit right survives the round
    // trip through the database and CoreApp.
    t10.ReadRight1 = std::numeric_limits<qint64>::min() + 5;
    t10.ReadRight2 = 6;
    t10.WriteRight1 = 7;
    t10.WriteRight2 = 8;
    t10.LoggingFreq = 2.5;
    t10.PriLevel = 3;
    t10.VariableType = E_VARIABLETYPE_INVERSE_FLT;
    t10.DeviceAddress = QStringLiteral("4001");
    t10.VariableAddress = QStringLiteral("7");
    t10.Protocolobjecttype = 13;
    t10.TagType = -3;
    t10.Macro = QStringLiteral("[x]");
    pEtiketDef_t t11 = tag(11, 1, false); // disabled tag
    pEtiketDef_t t20 = tag(20, 2);        // enabled tag of a disabled channel
    pEtiketDef_t t30 = tag(30, 3);
    t30.WriteRight2 = 1;
    for (pEtiketDef_t *t : {&t10, &t11, &t20, &t30})
        pdb.insertTagWithId(t);

    pAlarmItem_t a1;
    a1.Id = 5;
    a1.alarm_name = QStringLiteral("High");
    a1.alarm_class = QStringLiteral("Process");
    a1.tagID = 10;
    a1.comp_type = 3;
    a1.checkVal1 = 10;
    a1.checkVal2 = 20;
    a1.limitVal = 12.3456789;
    a1.enabled = 1;
    a1.readRight2 = 4;
    pAlarmItem_t a2;
    a2.Id = 6;
    a2.alarm_name = QStringLiteral("Door");
    a2.alarm_class = QStringLiteral("Safety");
    a2.tagID = 30;
    pdb.insertAlarmWithId(&a1);
    pdb.insertAlarmWithId(&a2);

    // Users go in by plain SQL; guest's specialroles of 4 must come back as USER_ROLE_GUEST below.
    QVERIFY(pdb.executeQuery(QStringLiteral(
        "INSERT INTO users (user_id, active, username, password, rights, rights2, specialroles) "
        "VALUES (1, 1, 'ada', 'x', 3, 0, 2), (2, 1, 'guest', 'y', 0, 0, 4);")));

    // The model is built from the database before CoreApp loads. The id -1 row added to it next
    // must not reach CoreApp's tag list.
    pdb.initTagChannelItemModel();
    // the models carry a placeholder row for "no tag"
    pEtiketDef_t placeholder = tag(-1, 1);
    placeholder.KanalName = QStringLiteral("PLC1");
    pdb.tagChannelItemModel()->addToTagModel(placeholder);

    PlainConsole console;
    CoreApp core(&console, nullptr, {QStringLiteral("plantserver")});
    // The database must be handed over before any load_* call, since each load reads through it.
    core.setProDbInstance(&pdb);
    core.load_kanal_list();
    core.load_tag_list();
    core.load_user_list();
    core.load_alarm_list();

    // channels: enabled ones, converted whole; the disabled one only by name
    QCOMPARE(core.kanalList().size(), 2);
    // Channel 1 comes back with every field the test set; the protocol is compared as its integer
    // value.
    const pKanalDef_t c = core.getKanalWithID(1);
    QCOMPARE(c.Name, QStringLiteral("PLC1"));
    QCOMPARE(int(c.ProtokolType), 10);
    QCOMPARE(c.ServerIP, QStringLiteral("10.0.0.7"));
    QCOMPARE(c.ServerPORT, 1502u);
    QCOMPARE(c.GroupID, 2);
    QCOMPARE(int(c.Paritybit), int(Parity_Even));
    QCOMPARE(c.Station, QStringLiteral("North"));
    QCOMPARE(core.disabledChannels(), QStringList{QStringLiteral("Old")});
    // A disabled channel is not in the list, so a lookup by its id yields a default-constructed
    // record.
    QCOMPARE(core.getKanalWithID(2).Name, pKanalDef_t().Name);

    // tags: neither the disabled tag, nor the disabled channel's, nor the placeholder
    QList<int> ids;
    for (const pEtiketDef_t &t : core.etiketList())
        ids << t.Id;
    // Only 10 and 30 remain, in this order, so index 0 below is tag 10.
    QCOMPARE(ids, (QList<int>{10, 30}));
    const pEtiketDef_t *t = core.getEtiket(0);
    // The test never set KanalName on tag 10, yet it reads PLC1, the name of channel 1.
    QCOMPARE(t->KanalName, QStringLiteral("PLC1"));
    QCOMPARE(int(t->VariableType), int(E_VARIABLETYPE_INVERSE_FLT));
    QCOMPARE(t->DeviceAddress, QStringLiteral("4001"));
    QCOMPARE(t->VariableAddress, QStringLiteral("7"));
    QCOMPARE(int(t->Protocolobjecttype), 13);
    QCOMPARE(int(t->TagType), -3);
    QCOMPARE(t->Macro, QStringLiteral("[x]"));
    QVERIFY(core.checkEtiketExists(30));
    QVERIFY(!core.checkEtiketExists(20));
    // These getters are static and answer by tag id. The reload at the end shows they still answer
    // for a tag that has left the list.
    QCOMPARE(CoreApp::getTagReadAccess1(10), std::numeric_limits<qint64>::min() + 5);
    QCOMPARE(CoreApp::getTagReadAccess2(10), qint64(6));
    QCOMPARE(CoreApp::getTagWriteAccess1(10), qint64(7));
    QCOMPARE(CoreApp::getTagWriteAccess2(10), qint64(8));
    QCOMPARE(CoreApp::getTagLoggingFreq(10), 2.5);
    QCOMPARE(int(CoreApp::getTagPrevilige(10)), 3);
    // an id that was never loaded asks for nothing
    for (int id : {20, 999, -1}) {
        // Id 20 was filtered out, 999 was never stored and -1 is the placeholder; all three give
        // zero for rights, frequency and priority.
        QCOMPARE(CoreApp::getTagReadAccess1(id), qint64(0));
        QCOMPARE(CoreApp::getTagWriteAccess2(id), qint64(0));
        QCOMPARE(CoreApp::getTagLoggingFreq(id), 0.0);
        QCOMPARE(int(CoreApp::getTagPrevilige(id)), 0);
    }

    // users with their special roles; alarms of every class
    QCOMPARE(core.userList().size(), 2);
    QCOMPARE(core.userList().at(0)->username, QStringLiteral("ada"));
    QCOMPARE(core.userList().at(1)->specialRoles, qint32(USER_ROLE_GUEST));
    QCOMPARE(core.alarmList().size(), 2);
    // The test does not rely on the alarm list's order, so alarm 5 is picked by its id.
    const pAlarmItem_t a = core.alarmList().at(0).Id == 5 ? core.alarmList().at(0) : core.alarmList().at(1);
    QCOMPARE(a.tagID, 10);
    QCOMPARE(int(a.comp_type), 3);
    QCOMPARE(a.checkVal2, 20.0);
    QCOMPARE(a.limitVal, 12.3457); // the model holds six significant digits
    QCOMPARE(a.readRight2, qint64(4));
    QCOMPARE(a.alarm_class, QStringLiteral("Process"));

    // a reload after a tag was removed: gone from the list, its rights still answer
    pdb.deleteTag(30);
    // The model is rebuilt so the deleted tag is gone from it before the reload; the alarm list is
    // not reloaded.
    pdb.initTagChannelItemModel();
    core.load_kanal_list();
    core.load_tag_list();
    core.load_user_list();
    QVERIFY(!core.checkEtiketExists(30));
    QCOMPARE(CoreApp::getTagWriteAccess2(30), qint64(1));
    // Only tag 10 is left, and loading users a second time does not double the list.
    QCOMPARE(core.etiketList().size(), 1);
    QCOMPARE(core.userList().size(), 2);
}

void tst_CoreApp::heartbeatFromCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<qint64>("uid");
    // -uid takes the next argument as the id, even a negative one such as -5. With nothing after
    // -uid, or with no -uid at all, the id stays -1.
    QTest::newRow("uid 77") << QStringList{"plantserver", "-uid", "77"} << qint64(77);
    QTest::newRow("uid before other switches") << QStringList{"plantserver", "-uid", "-5", "-start"} << qint64(-5);
    QTest::newRow("uid last") << QStringList{"plantserver", "-start", "-uid"} << qint64(-1);
    QTest::newRow("none") << QStringList{"plantserver"} << qint64(-1);
}

void tst_CoreApp::heartbeatFromCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(qint64, uid);
    // The file is removed first, so its presence afterwards proves the constructor made it; for
    // uid -1 it must not appear.
    const QString file = CoreApp::heartbeatFolder() + QLatin1Char('/') + QString::number(uid);
    QFile::remove(file);

    PlainConsole console;
    CoreApp core(&console, nullptr, args);
    QCOMPARE(core.serverUid(), uid);
    // The heartbeat runs only when a uid other than -1 was given.
    QCOMPARE(core.heartbeatRunning(), uid != -1);
    // the first renewal is immediate and creates the folder
    QCOMPARE(QFileInfo(file).isFile(), uid != -1);
    // QFileInfo reports size 0 for a missing file too, so this line also holds in the rows with
    // uid -1.
    QCOMPARE(QFileInfo(file).size(), qint64(0));
}

void tst_CoreApp::cleanUpClock_data()
{
    QTest::addColumn<QTime>("alarm");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("rings");
    // The clock rings while now falls within the second that starts at the alarm time.
    // 03:00:00.400 is inside [03:00:00, 03:00:01); 02:59:59.900 and 03:00:01 are not.
    QTest::newRow("in its second") << QTime(3, 0) << QTime(3, 0, 0, 400) << true;
    QTest::newRow("just before") << QTime(3, 0) << QTime(2, 59, 59, 900) << false;
    QTest::newRow("a second later") << QTime(3, 0) << QTime(3, 0, 1) << false;
    QTest::newRow("last second of the day") << QTime(23, 59, 59, 500) << QTime(23, 59, 59, 900) << true;
    // The second that starts at 23:59:59.500 ends at 00:00:00.500, so 00:00:00.300 still rings and
    // 00:00:00.600 does not.
    QTest::newRow("its second runs past midnight") << QTime(23, 59, 59, 500) << QTime(0, 0, 0, 300) << true;
    QTest::newRow("after that second") << QTime(23, 59, 59, 500) << QTime(0, 0, 0, 600) << false;
    // An invalid QTime as the alarm time never rings.
    QTest::newRow("no alarm time") << QTime() << QTime(0, 0) << false;
}

void tst_CoreApp::cleanUpClock()
{
    QFETCH(QTime, alarm);
    QFETCH(QTime, now);
    QFETCH(bool, rings);
    QCOMPARE(AlarmClock::rings(alarm, now), rings);
}

void tst_CoreApp::cleanUpRequests_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QList<int>>("types");
    // Each row appends its switches to a fixed [Proje] section. clearDbLogs fires once for each
    // enabled log kind, in the order alarm, event, tag.
    QTest::newRow("tag logs only") << QStringLiteral("EnableAutoClean=true\nCleanTagLogs=true\n") << QList<int>{LOG_TAG};
    QTest::newRow("all three") << QStringLiteral("EnableAutoClean=true\nCleanTagLogs=true\nCleanAlarmLogs=true\n"
                                                 "CleanEventLogs=true\n")
                               << QList<int>{LOG_ALARM, LOG_EVENT, LOG_TAG};
    // With EnableAutoClean false no request is sent, though the start and finish lines are still
    // logged once each.
    QTest::newRow("disabled") << QStringLiteral("EnableAutoClean=false\nCleanTagLogs=true\n") << QList<int>{};
}

void tst_CoreApp::cleanUpRequests()
{
    QFETCH(QString, settings);
    QFETCH(QList<int>, types);
    QTemporaryDir dir;
    QVERIFY(testsupport::writeFile(dir.filePath(QStringLiteral("HalvorenScada.ini")),
                                   (QStringLiteral("[Proje]\nPROJECT_NAME=Clean\nAutoCleanOlderThan=30\n"
                                                   "AutoCleanRunTime=03:00:00\n")
                                    + settings)
                                       .toUtf8()));
    PlainConsole console;
    // -dir names the project folder, with a trailing slash; load_project_information must read its
    // ini before the clock fires.
    CoreApp core(&console, nullptr, {QStringLiteral("plantserver"), QStringLiteral("-dir"), dir.path() + QLatin1Char('/')});
    QVERIFY(core.load_project_information());
    QSignalSpy requests(&core, &CoreApp::clearDbLogs);
    testsupport::LogCapture log;
    // Emitting the clock's signal by hand triggers the clean-up at once. The spy is read straight
    // after, so the requests must come out during this emit.
    emit core.getCleanTimer()->alarm(QTime(3, 0));
    QList<int> got;
    for (const QList<QVariant> &r : requests) {
        got << r.at(0).toInt();
        // Each request carries the log kind first and AutoCleanOlderThan, 30, second.
        QCOMPARE(r.at(1).toInt(), 30);
    }
    QCOMPARE(got, types);
    QCOMPARE(log.countContaining(QStringLiteral("Now it is time to clean old logs: 03:00:00")), 1);
    QCOMPARE(log.countContaining(QStringLiteral("Cleaning old logs finished...")), 1);
}

QTEST_GUILESS_MAIN(tst_CoreApp)
#include "tst_coreapp.moc"
