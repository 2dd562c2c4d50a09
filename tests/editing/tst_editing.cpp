/*
 * Tests ProjectDatabase's editing operations, running each test once per database dialect row
 * supplied by addDialects, with isPg() telling the dialects apart. Each test opens a fresh fixture
 * through OPEN_FIXTURE, which yields the fixture f and its ProjectDatabase db. init routes every
 * presented error into m_shown as "title|text", so a test can assert exactly which errors a user
 * would have seen, and cleanup clears the handler again. The tests cover inserts and "###" macro
 * replacement, name checks, failing inserts and deletes, load round trips, and the duplicate
 * operations for tags, channels, alarms and alarm classes. The last test uses the real
 * presentation, on the GUI thread and on a worker thread.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "definitions.h"
#include "errorpresenter.h"
#include "projectdatabase.h"
#include "projectdbfixture.h"

namespace {

using testsupport::LogCapture;

using testsupport::addDialects;
using testsupport::ProjectDb;

// A trigger that makes every delete from the table fail.
bool refuseDeletes(const ProjectDb &f, const QString &table)
{
    // SQLite accepts RAISE(ABORT) inside a trigger body. PostgreSQL needs a plpgsql function that
    // raises and a row trigger that calls it. In both dialects the trigger is named keep_<table>,
    // so allowDeletes can drop it again.
    if (!f.isPg())
        return f.exec(QStringLiteral("CREATE TRIGGER keep_%1 BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, "
                                     "'rows are kept'); END")
                          .arg(table));
    return f.exec(QStringLiteral("CREATE OR REPLACE FUNCTION keep_rows() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                 "BEGIN RAISE EXCEPTION 'rows are kept'; END $$"))
           && f.exec(QStringLiteral("CREATE TRIGGER keep_%1 BEFORE DELETE ON %1 FOR EACH ROW EXECUTE FUNCTION "
                                    "keep_rows()")
                         .arg(table));
}

bool allowDeletes(const ProjectDb &f, const QString &table)
{
    // PostgreSQL's DROP TRIGGER also needs the table after ON; SQLite names the trigger alone.
    return f.exec(f.isPg() ? QStringLiteral("DROP TRIGGER keep_%1 ON %1").arg(table)
                           : QStringLiteral("DROP TRIGGER keep_%1").arg(table));
}

pKanalDef_t makeChannel(const QString &name)
{
    pKanalDef_t c;
    c.Name = name;
    return c;
}

// With no channel given, Kanal_Id is -1.
pEtiketDef_t makeTag(const QString &name, int channel = -1)
{
    pEtiketDef_t t;
    t.Name = name;
    t.Kanal_Id = channel;
    return t;
}

pAlarmItem_t makeAlarm(const QString &name, const QString &cls, int tagId = -1)
{
    pAlarmItem_t a;
    a.alarm_name = name;
    a.alarm_class = cls;
    a.tagID = tagId;
    return a;
}

// Every stored field of a record as one line, so a mismatch shows which one.
QString tagFields(const pEtiketDef_t &t)
{
    // Doubles are printed with 17 significant digits, so a value that changes in its last bit on a
    // round trip still shows as a mismatch.
    return QStringList{QString::number(t.Id), t.Name, QString::number(t.Kanal_Id), QString::number(t.PollFrequency),
                       t.DeviceAddress, t.VariableAddress, QString::number(t.VariableSize),
                       QString::number(int(t.VariableType)), t.Macro, QString::number(t.IsLogging),
                       QString::number(t.PriLevel), QString::number(t.TagType), QString::number(t.SchedulerIndex),
                       QString::number(t.LoggingFreq, 'g', 17), QString::number(t.LoggingMethod),
                       QString::number(t.ReadRight1), QString::number(t.ReadRight2), QString::number(t.WriteRight1),
                       QString::number(t.WriteRight2), t.Keywords, QString::number(t.Enabled), t.Description,
                       t.UnitName, QString::number(t.Protocolobjecttype)}
        .join(QLatin1Char('|'));
}

QString alarmFields(const pAlarmItem_t &a)
{
    QStringList subs;
    // Subscribers are joined with commas inside one field, so both their order and their count
    // take part in the comparison.
    for (int s : a.subscribers)
        subs << QString::number(s);
    return QStringList{QString::number(a.Id), a.alarm_name, a.alarm_desc, a.alarm_class,
                       QString::number(a.enabled), QString::number(a.ackrequired), QString::number(a.islogging),
                       QString::number(a.tagID), QString::number(a.alarm_type), QString::number(a.alarm_level),
                       QString::number(a.comp_type), QString::number(a.limitVal, 'g', 17),
                       QString::number(a.checkVal1, 'g', 17), QString::number(a.checkVal2, 'g', 17),
                       QString::number(a.limit_tag_id), QString::number(a.limit_tag2_id),
                       QString::number(a.readRight1), QString::number(a.readRight2), subs.join(QLatin1Char(',')),
                       QString::number(int(a.currentState))}
        .join(QLatin1Char('|'));
}

} // namespace

class tst_Editing : public QObject
{
    Q_OBJECT

    QStringList m_shown; // "title|text" of every presented error

// Expands to OPEN_PROJECT_DB(f) and binds the reference db to f.pdb, which every test below uses.
#define OPEN_FIXTURE(f)                                                                                                \
    OPEN_PROJECT_DB(f)                                                                                                 \
    ProjectDatabase &db = *f.pdb;

private slots:
    void init()
    {
        // m_shown is cleared before each test, so an empty list at the end means nothing was
        // presented during that test.
        m_shown.clear();
        ErrorPresenter::setHandler(
            [this](const QString &title, const QString &text) { m_shown << title + QLatin1Char('|') + text; });
    }
    // A null handler brings back the real presentation, so no test's capture lambda outlives its
    // test.
    void cleanup() { ErrorPresenter::setHandler(nullptr); }

    // Each _data function adds the dialect rows, so the test after it runs once per dialect.
    void tagInsert_data() { addDialects(); }
    void tagInsert();
    void channelInsertAndNameChecks_data() { addDialects(); }
    void channelInsertAndNameChecks();
    void insertFailures_data() { addDialects(); }
    void insertFailures();
    void nameCheckOnClosedConnection_data() { addDialects(); }
    void nameCheckOnClosedConnection();
    void deletes_data() { addDialects(); }
    void deletes();
    void loadRoundTrip_data() { addDialects(); }
    void loadRoundTrip();
    void duplicateTags_data() { addDialects(); }
    void duplicateTags();
    void duplicateChannel_data() { addDialects(); }
    void duplicateChannel();
    void duplicateAlarmsAndClasses_data() { addDialects(); }
    void duplicateAlarmsAndClasses();
    void presenterThreads_data() { addDialects(); }
    void presenterThreads();
};

void tst_Editing::tagInsert()
{
    OPEN_FIXTURE(f);

    // SQLite numbers on from the placeholder row -1; 0 is a valid id
    pEtiketDef_t first = makeTag(QStringLiteral("First"));
    const QVariant firstId = db.insertTag(&first);
    QVERIFY(firstId.isValid());
    // PostgreSQL's first id is 1, while SQLite's is 0 because SQLite numbers on from the
    // placeholder row.
    QCOMPARE(firstId.toInt(), f.isPg() ? 1 : 0);

    pEtiketDef_t pump = makeTag(QStringLiteral("Pump"));
    pump.Macro = QStringLiteral("[###]=[###]+1");
    const QVariant pumpId = db.insertTag(&pump);
    QVERIFY(pumpId.isValid());
    // After the insert, "###" in the macro becomes the new row's id, both in the passed struct and
    // in the stored row.
    const QString pumpMacro = QStringLiteral("[%1]=[%1]+1").arg(pumpId.toInt());
    QCOMPARE(pump.Macro, pumpMacro);
    QCOMPARE(f.value(QStringLiteral("SELECT macro FROM tags WHERE tag_id = %1").arg(pumpId.toInt())), pumpMacro);

    // a second Pump: the result and the macro are the new row's, the first Pump is untouched
    pEtiketDef_t again = makeTag(QStringLiteral("Pump"));
    again.Macro = QStringLiteral("###");
    const QVariant againId = db.insertTag(&again);
    QVERIFY(againId.isValid());
    QVERIFY(againId.toInt() != pumpId.toInt());
    // insertTag accepts a name that already exists. It returns the newest row's id, and "###"
    // alone becomes that id as plain text.
    QCOMPARE(againId.toInt(), f.value(QStringLiteral("SELECT max(tag_id) FROM tags")).toInt());
    QCOMPARE(f.value(QStringLiteral("SELECT macro FROM tags WHERE tag_id = %1").arg(againId.toInt())),
             againId.toString());
    QCOMPARE(f.value(QStringLiteral("SELECT macro FROM tags WHERE tag_id = %1").arg(pumpId.toInt())), pumpMacro);

    const QString odd = QStringLiteral("O'Brien'; DELETE FROM tags; --");
    pEtiketDef_t quoted = makeTag(odd);
    const QVariant quotedId = db.insertTag(&quoted);
    QVERIFY(quotedId.isValid());
    // A name holding quotes and SQL text is stored exactly as given, and the count below shows
    // that no row was deleted.
    QCOMPARE(f.value(QStringLiteral("SELECT tagname FROM tags WHERE tag_id = %1").arg(quotedId.toInt())), odd);
    // Four inserted tags plus the one row the fixture already holds.
    QCOMPARE(f.count(QStringLiteral("tags")), 5);
    QVERIFY(db.checkIfTagnameExists(odd));
    QVERIFY(m_shown.isEmpty());
}

void tst_Editing::channelInsertAndNameChecks()
{
    OPEN_FIXTURE(f);

    pKanalDef_t plc = makeChannel(QStringLiteral("Plc"));
    plc.Id = 7;
    plc.ListenPORT = 502;
    plc.ServerPORT = 1502;
    plc.ServerIP = QStringLiteral("10.0.0.9");
    plc.ProtokolType = E_PROTOCOLTYPE_IEC104;
    plc.Station = QStringLiteral("North");
    plc.Enabled = false;
    // insertChannelWithId keeps the given id 7 instead of letting the database choose one.
    QCOMPARE(db.insertChannelWithId(&plc).toInt(), 7);
    QCOMPARE(f.value(QStringLiteral("SELECT listenport || '|' || serverport || '|' || serverip || '|' || "
                                    "protocoltype_id || '|' || station || '|' || enabled FROM channels WHERE "
                                    "kanal_id = 7")),
             QStringLiteral("502|1502|10.0.0.9|5|North|0"));

    pKanalDef_t second = makeChannel(QStringLiteral("Second"));
    second.ListenPORT = 2404;
    const QVariant secondId = db.insertChannel(&second);
    QVERIFY(secondId.isValid());
    QCOMPARE(secondId.toString(), f.value(QStringLiteral("SELECT kanal_id FROM channels WHERE kanal_name = 'Second'")));
    QCOMPARE(f.value(QStringLiteral("SELECT listenport FROM channels WHERE kanal_name = 'Second'")),
             QStringLiteral("2404"));

    pEtiketDef_t tag = makeTag(QStringLiteral("Level"), 7);
    QVERIFY(db.insertTag(&tag).isValid());
    pAlarmItem_t alarm = makeAlarm(QStringLiteral("LevelHigh"), QStringLiteral("Tank"));
    QVERIFY(db.insertAlarm(&alarm).isValid());

    // plain, case-sensitive equality
    QVERIFY(db.checkIfChannelnameExists(QStringLiteral("Plc")));
    QVERIFY(!db.checkIfChannelnameExists(QStringLiteral("plc")));
    QVERIFY(db.checkIfTagnameExists(QStringLiteral("Level")));
    // "Level%" is not found, so the check compares for plain equality rather than as a LIKE
    // pattern.
    QVERIFY(!db.checkIfTagnameExists(QStringLiteral("Level%")));
    QVERIFY(db.checkIfAlarmnameExists(QStringLiteral("LevelHigh")));
    QVERIFY(!db.checkIfAlarmnameExists(QStringLiteral("levelhigh")));
    QVERIFY(db.checkIfAlarmClassNameExists(QStringLiteral("Tank")));
    QVERIFY(!db.checkIfAlarmClassNameExists(QStringLiteral("General")));
    QVERIFY(m_shown.isEmpty());
}

// With the three tables renamed away, every statement below fails. The test checks which failures
// show a box and which only log.
void tst_Editing::insertFailures()
{
    OPEN_FIXTURE(f);
    QVERIFY(f.exec(QStringLiteral("ALTER TABLE channels RENAME TO channels_gone")));
    QVERIFY(f.exec(QStringLiteral("ALTER TABLE tags RENAME TO tags_gone")));
    QVERIFY(f.exec(QStringLiteral("ALTER TABLE alarms RENAME TO alarms_gone")));

    LogCapture log;
    pKanalDef_t ch = makeChannel(QStringLiteral("C"));
    QVERIFY(!db.insertChannel(&ch).isValid());
    ch.Id = 3;
    QVERIFY(!db.insertChannelWithId(&ch).isValid());
    pEtiketDef_t tag = makeTag(QStringLiteral("T"));
    tag.Macro = QStringLiteral("###");
    QVERIFY(!db.insertTag(&tag).isValid());
    // A failed insert leaves the macro's "###" untouched.
    QCOMPARE(tag.Macro, QStringLiteral("###"));
    pAlarmItem_t alarm = makeAlarm(QStringLiteral("A"), QStringLiteral("K"));
    QVERIFY(!db.insertAlarm(&alarm).isValid()); // logged, no box
    QVERIFY(!db.checkIfAlarmClassNameExists(QStringLiteral("K")));
    QVERIFY(!db.deleteAlarmClass(QStringLiteral("K")));

    // Three boxes were shown: one for each channel insert and one for the tag insert. The alarm
    // insert and the alarm-class calls only log.
    QCOMPARE(m_shown.size(), 3);
    for (int i = 0; i < 2; ++i) {
        QVERIFY2(m_shown[i].startsWith(QLatin1String("ZentriplexEditor|Channel Insert Error : ")), qPrintable(m_shown[i]));
        // The channel text ends in two spaces and is longer than the bare prefix plus those
        // spaces, so some error text stands between them.
        QVERIFY(m_shown[i].endsWith(QLatin1String("  ")));
        QVERIFY(m_shown[i].size() > int(strlen("ZentriplexEditor|Channel Insert Error :   ")));
    }
    QVERIFY2(m_shown[2].startsWith(QLatin1String("ZentriplexEditor|INSERT INTO tags(")), qPrintable(m_shown[2]));
    QVERIFY(m_shown[2].endsWith(QLatin1Char(' ')));

    int sqlErrors = 0;
    for (const QString &l : log.lines())
        sqlErrors += l.startsWith(QLatin1String("Error with the sql: ")) ? 1 : 0;
    // One "Error with the sql: " line per failing call: two channel inserts, the tag insert, the
    // alarm insert, the class check and the class delete.
    QCOMPARE(sqlErrors, 6);
}

void tst_Editing::nameCheckOnClosedConnection()
{
    QFETCH(int, type);
    // This database is never connected, so every check below meets a closed connection.
    ProjectDatabase db(DatabaseType(type), QStringLiteral("closed"));
    db.setDataBaseName(QStringLiteral("plant_db"));
    QVERIFY(!db.checkIfTagnameExists(QStringLiteral("x")));
    QVERIFY(!db.checkIfAlarmnameExists(QStringLiteral("x")));
    QVERIFY(!db.checkIfChannelnameExists(QStringLiteral("x")));
    // Each of the three checks returns false and presents the same "not open" message naming the
    // database.
    QCOMPARE(m_shown, QStringList(QVector<QString>(3, QStringLiteral("ZentriplexEditor|plant_db database is not open ")).toList()));
    // a copy that loops while a name is taken stops at once
    QCOMPARE(db.dublicateTag(1).Id, ProjectDatabase::kNotStoredId);
}

void tst_Editing::deletes()
{
    // deleteChannel removes the channel together with its tags. Alarms that point at those tags
    // stay in place.
    OPEN_FIXTURE(f);

    pKanalDef_t a = makeChannel(QStringLiteral("A"));
    pKanalDef_t b = makeChannel(QStringLiteral("B"));
    const int chA = db.insertChannel(&a).toInt();
    const int chB = db.insertChannel(&b).toInt();
    pEtiketDef_t t1 = makeTag(QStringLiteral("t1"), chA);
    pEtiketDef_t t2 = makeTag(QStringLiteral("t2"), chA);
    pEtiketDef_t t3 = makeTag(QStringLiteral("t3"), chB);
    const int id1 = db.insertTag(&t1).toInt();
    db.insertTag(&t2);
    const int id3 = db.insertTag(&t3).toInt();
    pAlarmItem_t onT1 = makeAlarm(QStringLiteral("onT1"), QStringLiteral("K"), id1);
    pAlarmItem_t other = makeAlarm(QStringLiteral("other"), QStringLiteral("K"), id3);
    const int alarm1 = db.insertAlarm(&onT1).toInt();
    db.insertAlarm(&other);

    db.deleteChannel(chA);
    QCOMPARE(f.count(QStringLiteral("channels WHERE kanal_id = %1").arg(chA)), 0);
    QCOMPARE(f.count(QStringLiteral("tags WHERE kanal_id = %1").arg(chA)), 0);
    QCOMPARE(f.count(QStringLiteral("tags WHERE tag_id = %1").arg(id3)), 1);
    QCOMPARE(f.count(QStringLiteral("alarms")), 2); // alarms on deleted tags stay

    db.deleteAlarm(alarm1);
    QCOMPARE(f.count(QStringLiteral("alarms")), 1);
    // Deleting a class that has no alarms still reports success; deleting class K removes both of
    // its alarms.
    QVERIFY(db.deleteAlarmClass(QStringLiteral("Empty")));
    QVERIFY(db.deleteAlarmClass(QStringLiteral("K")));
    QCOMPARE(f.count(QStringLiteral("alarms")), 0);
    QVERIFY(!db.checkIfAlarmClassNameExists(QStringLiteral("K")));

    // either half failing leaves the channel together with its tags
    if (f.isPg()) // so that the foreign key alone would not keep the channel
        QVERIFY(f.exec(QStringLiteral("ALTER TABLE tags DROP CONSTRAINT kanal_typec")));
    // Refusing deletes on one table at a time makes one half of deleteChannel fail. The check
    // below shows that the other half's delete does not remain, so the channel and its tag are
    // both still there.
    for (const QString &table : {QStringLiteral("tags"), QStringLiteral("channels")}) {
        QVERIFY(refuseDeletes(f, table));
        {
            LogCapture log;
            db.deleteChannel(chB);
            QVERIFY(!log.lines().filter(QStringLiteral("Error with the sql: ")).isEmpty());
        }
        QCOMPARE(f.count(QStringLiteral("channels WHERE kanal_id = %1").arg(chB)), 1);
        QCOMPARE(f.count(QStringLiteral("tags WHERE kanal_id = %1").arg(chB)), 1);
        QVERIFY(allowDeletes(f, table));
    }
    // and the connection is usable afterwards
    db.deleteTag(id3);
    QCOMPARE(f.count(QStringLiteral("tags WHERE tag_id = %1").arg(id3)), 0);
    db.deleteChannel(chB);
    QCOMPARE(f.count(QStringLiteral("channels WHERE kanal_id = %1").arg(chB)), 0);
}

void tst_Editing::loadRoundTrip()
{
    OPEN_FIXTURE(f);

    pEtiketDef_t t;
    t.Id = 500;
    t.Name = QStringLiteral("Flow");
    t.Kanal_Id = -1;
    t.PollFrequency = 250;
    t.DeviceAddress = QStringLiteral("3");
    t.VariableAddress = QStringLiteral("40001");
    t.VariableSize = 4;
    // Values at type extremes, negative codes and non-ASCII text must all come back unchanged
    // through insert and load.
    t.VariableType = static_cast<Variable_Type>(5);
    t.Macro = QStringLiteral("[###]");
    t.IsLogging = 200;
    t.PriLevel = 255;
    t.TagType = -5;
    t.SchedulerIndex = 127;
    t.LoggingFreq = 0.25;
    t.LoggingMethod = 2;
    t.ReadRight1 = std::numeric_limits<qint64>::min() + 1;
    t.ReadRight2 = Q_INT64_C(1) << 40;
    t.WriteRight1 = -1;
    t.WriteRight2 = 5;
    t.Keywords = QStringLiteral("k1 k2");
    t.Enabled = false;
    t.Description = QStringLiteral("Çıkış");
    t.UnitName = QStringLiteral("m³/h");
    t.Protocolobjecttype = -3;
    db.insertTagWithId(&t);
    pEtiketDef_t loaded;
    db.loadTagInfo(500, loaded);
    // insertTagWithId keeps "[###]" as stored, so the loaded macro equals the original.
    QCOMPARE(tagFields(loaded), tagFields(t)); // no "###" replacement with a given id

    pEtiketDef_t keep;
    keep.Name = QStringLiteral("Keep");
    // For an unknown id, loadTagInfo sets Id to -111 and leaves the other fields as they were.
    db.loadTagInfo(9999, keep);
    QCOMPARE(keep.Id, -111);
    QCOMPARE(keep.Name, QStringLiteral("Keep"));

    pAlarmItem_t a = makeAlarm(QStringLiteral("Hot"), QStringLiteral("Boiler"), 500);
    a.Id = 40;
    a.alarm_desc = QStringLiteral("too hot");
    a.enabled = 1;
    a.alarm_type = 2;
    a.alarm_level = -1;
    a.comp_type = 3;
    a.limitVal = 0.1;
    a.checkVal1 = 1e-7;
    a.checkVal2 = -2.5;
    a.limit_tag_id = 500;
    a.readRight1 = std::numeric_limits<qint64>::max();
    a.readRight2 = -7;
    a.subscribers = {3, 7};
    db.insertAlarmWithId(&a);
    // Subscribers are stored as an array literal, with a space after the comma on SQLite and none
    // on PostgreSQL.
    QCOMPARE(f.value(QStringLiteral("SELECT subscribers FROM alarms WHERE alarm_id = 40")),
             f.isPg() ? QStringLiteral("{3,7}") : QStringLiteral("{3, 7}"));
    pAlarmItem_t loadedAlarm;
    loadedAlarm.currentState = static_cast<AlarmState>(2);
    db.loadAlarmInfo(40, loadedAlarm);
    QCOMPARE(alarmFields(loadedAlarm), alarmFields(a));

    pAlarmItem_t none = makeAlarm(QStringLiteral("None"), QStringLiteral("X"));
    const QVariant noneId = db.insertAlarm(&none);
    QVERIFY(noneId.isValid());
    // An alarm without subscribers is stored as "{}" and loads back as an empty list.
    QCOMPARE(f.value(QStringLiteral("SELECT subscribers FROM alarms WHERE alarm_id = %1").arg(noneId.toInt())),
             QStringLiteral("{}"));
    pAlarmItem_t noneLoaded;
    db.loadAlarmInfo(noneId.toInt(), noneLoaded);
    QVERIFY(noneLoaded.subscribers.isEmpty());
    QCOMPARE(noneLoaded.alarm_name, QStringLiteral("None"));

    pAlarmItem_t missing;
    missing.alarm_name = QStringLiteral("Keep");
    db.loadAlarmInfo(4711, missing);
    QCOMPARE(missing.Id, -111);
    QCOMPARE(missing.alarm_name, QStringLiteral("Keep"));
}

void tst_Editing::duplicateTags()
{
    OPEN_FIXTURE(f);
    pKanalDef_t c1 = makeChannel(QStringLiteral("C1"));
    pKanalDef_t c2 = makeChannel(QStringLiteral("C2"));
    const int ch1 = db.insertChannel(&c1).toInt();
    const int ch2 = db.insertChannel(&c2).toInt();

    pEtiketDef_t pump = makeTag(QStringLiteral("Pump"), ch1);
    pump.VariableAddress = QStringLiteral("40001");
    pump.DeviceAddress = QStringLiteral("5");
    pump.Macro = QStringLiteral("[###]");
    const int pumpId = db.insertTag(&pump).toInt();
    const QString pumpMacro = QStringLiteral("[%1]").arg(pumpId);

    // Each plain copy adds "copy_" until the name is free: Pump gives copy_Pump, and the next copy
    // gives copy_copy_Pump.
    const pEtiketDef_t copy1 = db.dublicateTag(pumpId);
    const pEtiketDef_t copy2 = db.dublicateTag(pumpId);
    QCOMPARE(copy1.Name, QStringLiteral("copy_Pump"));
    QCOMPARE(copy2.Name, QStringLiteral("copy_copy_Pump"));
    QVERIFY(copy1.Id > pumpId && copy2.Id > copy1.Id);
    QCOMPARE(f.value(QStringLiteral("SELECT tagname FROM tags WHERE tag_id = %1").arg(copy2.Id)), copy2.Name);
    // the stored macro already names the source tag, and keeps doing so
    QCOMPARE(copy1.Macro, pumpMacro);

    // a stored macro that still holds "###" gets the copy's own id
    pEtiketDef_t raw = makeTag(QStringLiteral("Raw"), ch1);
    raw.Id = 900;
    raw.Macro = QStringLiteral("[###]");
    db.insertTagWithId(&raw);
    const pEtiketDef_t rawCopy = db.dublicateTag(900);
    QCOMPARE(rawCopy.Macro, QStringLiteral("[%1]").arg(rawCopy.Id));
    QCOMPARE(f.value(QStringLiteral("SELECT macro FROM tags WHERE tag_id = %1").arg(rawCopy.Id)), rawCopy.Macro);

    // into a channel under a prefix: the name is not tested
    const pEtiketDef_t moved = db.dublicateTag(pumpId, QStringLiteral("X_"), ch2);
    const pEtiketDef_t movedAgain = db.dublicateTag(pumpId, QStringLiteral("X_"), ch2);
    QCOMPARE(moved.Name, QStringLiteral("X_Pump"));
    QCOMPARE(moved.Kanal_Id, ch2);
    QVERIFY(movedAgain.Id != moved.Id);
    QCOMPARE(f.count(QStringLiteral("tags WHERE tagname = 'X_Pump' AND kanal_id = %1").arg(ch2)), 2);

    // from a template: address step, device address and macro overrides
    struct Case {
        const char *storedAddress, *step, *device, *wantAddress, *wantDevice;
    };
    // Traces from the rows: "40001" plus step 10 gives "40011", while a step of "abc" or -5, or a
    // stored "0" or "HR1", leaves the address as stored. Device "7" and "12" replace the source's
    // "5", while "0", "x" and "-2" keep "5".
    const Case cases[] = {
        {"40001", "10", "0", "40011", "5"},  {"40001", "abc", "x", "40001", "5"},
        {"0", "10", "7", "0", "7"},          {"HR1", "10", "-2", "HR1", "5"},
        {"100", "-5", "12", "100", "12"},
    };
    int n = 0;
    for (const Case &c : cases) {
        pEtiketDef_t src = makeTag(QStringLiteral("Src%1").arg(n), ch1);
        src.VariableAddress = QLatin1String(c.storedAddress);
        src.DeviceAddress = QStringLiteral("5");
        src.Macro = QStringLiteral("kept");
        const int srcId = db.insertTag(&src).toInt();
        pEtiketDef_t templ;
        templ.Id = srcId;
        templ.Name = QStringLiteral("Made%1").arg(n);
        templ.VariableAddress = QLatin1String(c.step);
        templ.DeviceAddress = QLatin1String(c.device);
        // A template channel of 0 means the source's channel ch1 is kept; ch2 is used when it is
        // given.
        templ.Kanal_Id = n % 2 ? ch2 : 0;
        // A null macro keeps the source's "kept", while the empty, non-null macro of row 4 clears
        // it.
        templ.Macro = n == 4 ? QStringLiteral("") : QString();
        const pEtiketDef_t made = db.dublicateTag(templ);
        const QString row = QString::number(n);
        QVERIFY2(made.Id != ProjectDatabase::kNotStoredId, qPrintable(row));
        QCOMPARE(made.Name, templ.Name);
        QCOMPARE(made.VariableAddress, QLatin1String(c.wantAddress));
        QCOMPARE(made.DeviceAddress, QLatin1String(c.wantDevice));
        QCOMPARE(made.Kanal_Id, n % 2 ? ch2 : ch1);
        QCOMPARE(made.Macro, n == 4 ? QString() : QStringLiteral("kept"));
        QCOMPARE(f.value(QStringLiteral("SELECT variableaddress || '|' || deviceaddress FROM tags WHERE tag_id = %1")
                             .arg(made.Id)),
                 QStringLiteral("%1|%2").arg(QLatin1String(c.wantAddress), QLatin1String(c.wantDevice)));
        ++n;
    }

    const int before = f.count(QStringLiteral("tags"));
    // All three forms return id -111 for a missing source, and the count check shows that none of
    // them inserted a row.
    QCOMPARE(db.dublicateTag(12345).Id, -111);
    QCOMPARE(db.dublicateTag(12345, QStringLiteral("X_"), ch2).Id, -111);
    pEtiketDef_t ghost;
    ghost.Id = 12345;
    QCOMPARE(db.dublicateTag(ghost).Id, -111);
    QCOMPARE(f.count(QStringLiteral("tags")), before);
    QVERIFY(m_shown.isEmpty());
}

void tst_Editing::duplicateChannel()
{
    OPEN_FIXTURE(f);
    pKanalDef_t line = makeChannel(QStringLiteral("Line"));
    line.ListenPORT = 502;
    line.Station = QStringLiteral("North");
    line.Baudrate = 9600;
    const int lineId = db.insertChannel(&line).toInt();
    pKanalDef_t other = makeChannel(QStringLiteral("Other"));
    const int otherId = db.insertChannel(&other).toInt();

    QList<int> tagIds;
    for (const char *name : {"T0", "T1", "T2"}) {
        pEtiketDef_t t = makeTag(QLatin1String(name), lineId);
        t.Macro = QStringLiteral("m");
        tagIds << db.insertTag(&t).toInt();
    }
    QCOMPARE(tagIds.first(), f.isPg() ? 1 : 0); // SQLite's first numbered tag
    pEtiketDef_t elsewhere = makeTag(QStringLiteral("E"), otherId);
    db.insertTag(&elsewhere);
    pAlarmItem_t alarm = makeAlarm(QStringLiteral("A"), QStringLiteral("K"), tagIds.first());
    db.insertAlarm(&alarm);

    // The channel and each of its tags are copied with the prefix. The returned struct has no
    // subTags filled in.
    const pKanalDef_t copy = db.dublicateChannel(lineId, QStringLiteral("B_"));
    QVERIFY(copy.Id != ProjectDatabase::kNotStoredId);
    QVERIFY(copy.Id != lineId);
    QCOMPARE(copy.Name, QStringLiteral("B_Line"));
    QVERIFY(copy.subTags.isEmpty());
    QCOMPARE(f.value(QStringLiteral("SELECT kanal_name || '|' || listenport || '|' || station || '|' || baudrate "
                                    "FROM channels WHERE kanal_id = %1")
                         .arg(copy.Id)),
             QStringLiteral("B_Line|502|North|9600"));
    QCOMPARE(f.value(f.isPg() ? QStringLiteral("SELECT string_agg(tagname, ',' ORDER BY tagname) FROM tags WHERE "
                                               "kanal_id = %1")
                                    .arg(copy.Id)
                              : QStringLiteral("SELECT group_concat(tagname, ',') FROM (SELECT tagname FROM tags "
                                               "WHERE kanal_id = %1 ORDER BY tagname)")
                                    .arg(copy.Id)),
             QStringLiteral("B_T0,B_T1,B_T2"));
    // Fixture row, three Line tags, one tag on Other, and the three copies.
    QCOMPARE(f.count(QStringLiteral("tags")), 1 + 3 + 1 + 3);
    QCOMPARE(f.count(QStringLiteral("alarms")), 1); // alarms are not copied with their tags

    // the prefixed name is taken now: nothing is inserted
    const int channels = f.count(QStringLiteral("channels"));
    // B_Line now exists, so the same copy is refused. A missing channel is refused as well, and
    // neither call adds a channel or a tag.
    QCOMPARE(db.dublicateChannel(lineId, QStringLiteral("B_")).Id, -111);
    QCOMPARE(db.dublicateChannel(4711, QStringLiteral("Z_")).Id, -111);
    QCOMPARE(f.count(QStringLiteral("channels")), channels);
    QCOMPARE(f.count(QStringLiteral("tags")), 8);
    QVERIFY(m_shown.isEmpty());
}

void tst_Editing::duplicateAlarmsAndClasses()
{
    OPEN_FIXTURE(f);
    pAlarmItem_t high = makeAlarm(QStringLiteral("High"), QStringLiteral("Boiler"), 12);
    high.alarm_desc = QStringLiteral("desc");
    high.limitVal = 0.1;
    high.checkVal1 = 0.3;
    high.checkVal2 = -2.7;
    high.subscribers = {3, 7};
    const int highId = db.insertAlarm(&high).toInt();
    pAlarmItem_t low = makeAlarm(QStringLiteral("Low"), QStringLiteral("Boiler"), 12);
    low.limitVal = 1e300;
    db.insertAlarm(&low);
    pAlarmItem_t apart = makeAlarm(QStringLiteral("Apart"), QStringLiteral("Pumps"));
    db.insertAlarm(&apart);

    // class copy: every alarm, names and class prefixed, limits exact, subscribers kept
    QCOMPARE(db.dublicateAlarmClass(QStringLiteral("Boiler"), QStringLiteral("N_")), QStringLiteral("N_Boiler"));
    QCOMPARE(f.count(QStringLiteral("alarms WHERE alarm_class = 'N_Boiler'")), 2);
    const int nHigh = f.value(QStringLiteral("SELECT alarm_id FROM alarms WHERE alarm_name = 'N_High'")).toInt();
    pAlarmItem_t copied;
    db.loadAlarmInfo(nHigh, copied);
    QCOMPARE(copied.alarm_class, QStringLiteral("N_Boiler"));
    QCOMPARE(copied.limitVal, 0.1);
    QCOMPARE(copied.checkVal1, 0.3);
    QCOMPARE(copied.checkVal2, -2.7);
    QCOMPARE(copied.subscribers, (QList<int>{3, 7}));
    QCOMPARE(f.value(QStringLiteral("SELECT limitVal FROM alarms WHERE alarm_name = 'N_Low'")).toDouble(), 1e300);

    const int total = f.count(QStringLiteral("alarms"));
    // An empty QString means nothing was copied: here the target class name is taken, and below
    // the class does not exist.
    QCOMPARE(db.dublicateAlarmClass(QStringLiteral("Boiler"), QStringLiteral("N_")), QString()); // name taken
    QCOMPARE(db.dublicateAlarmClass(QStringLiteral("NoSuchClass"), QStringLiteral("N_")), QString());
    QCOMPARE(f.count(QStringLiteral("alarms")), total);

    // single alarms: unique names with "copy_"
    const pAlarmItem_t c1 = db.dublicateAlarm(highId);
    const pAlarmItem_t c2 = db.dublicateAlarm(highId);
    QCOMPARE(c1.alarm_name, QStringLiteral("copy_High"));
    QCOMPARE(c2.alarm_name, QStringLiteral("copy_copy_High"));
    QVERIFY(c1.Id != highId && c2.Id != c1.Id && c2.Id != ProjectDatabase::kNotStoredId);
    QCOMPARE(c1.subscribers, (QList<int>{3, 7}));
    QCOMPARE(f.value(QStringLiteral("SELECT alarm_name FROM alarms WHERE alarm_id = %1").arg(c2.Id)), c2.alarm_name);

    pAlarmItem_t templ;
    templ.Id = highId;
    templ.alarm_name = QStringLiteral("High"); // taken three times over
    templ.tagID = 0;
    // "High", "copy_High" and "copy_copy_High" are all taken, so three prefixes are needed. A null
    // description and a tagID of 0 fall back to the source's values.
    const pAlarmItem_t t1 = db.dublicateAlarm(templ);
    QCOMPARE(t1.alarm_name, QStringLiteral("copy_copy_copy_High"));
    QCOMPARE(t1.alarm_desc, QStringLiteral("desc"));
    QCOMPARE(t1.tagID, 12);
    QCOMPARE(t1.alarm_class, QStringLiteral("Boiler"));

    templ.alarm_name = QStringLiteral("Fresh");
    templ.alarm_desc = QStringLiteral("");
    templ.tagID = 44;
    // A free name is used as given, and an empty, non-null description and tagID 44 replace the
    // source's values.
    const pAlarmItem_t t2 = db.dublicateAlarm(templ);
    QCOMPARE(t2.alarm_name, QStringLiteral("Fresh"));
    QCOMPARE(t2.alarm_desc, QString(""));
    QCOMPARE(t2.tagID, 44);
    QCOMPARE(f.value(QStringLiteral("SELECT tag_id FROM alarms WHERE alarm_id = %1").arg(t2.Id)),
             QStringLiteral("44"));

    QCOMPARE(db.dublicateAlarm(4711).Id, -111);
    templ.Id = 4711;
    QCOMPARE(db.dublicateAlarm(templ).Id, -111);
    QVERIFY(m_shown.isEmpty());
}

void tst_Editing::presenterThreads()
{
    OPEN_FIXTURE(f);
    ErrorPresenter::setHandler(nullptr); // the real presentation
    QVERIFY(f.exec(QStringLiteral("ALTER TABLE channels RENAME TO channels_gone")));

    // GUI thread: a modal critical box with one OK button
    QString title, text;
    int buttons = -1;
    // insertChannel blocks inside the modal box's event loop. This timer runs within that loop
    // every 10 ms, reads the box, and clicks OK so the call can return.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        title = box->windowTitle();
        text = box->text();
        buttons = box->buttons().size();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    pKanalDef_t ch = makeChannel(QStringLiteral("C"));
    QVERIFY(!db.insertChannel(&ch).isValid());
    poll.stop();
    QCOMPARE(title, QStringLiteral("ZentriplexEditor"));
    QVERIFY2(text.startsWith(QLatin1String("Channel Insert Error : ")), qPrintable(text));
    QCOMPARE(buttons, 1);

    // worker thread: the same failure is a log line
    const LoginData login = f.login();
    bool workerResult = true;
    LogCapture log;
    // The worker opens its own ProjectDatabase under its own connection name, because Qt SQL
    // allows a connection only in the thread that created it.
    QThread *worker = QThread::create([&] {
        ProjectDatabase wdb(DatabaseType(type), QStringLiteral("worker"));
        wdb.setLoginInfo(login);
        if (!wdb.connectOnlyDataBase())
            return;
        pKanalDef_t c = makeChannel(QStringLiteral("W"));
        workerResult = wdb.insertChannel(&c).isValid();
    });
    worker->start();
    // The wait is bounded so that a worker stuck on a box fails the test instead of hanging it.
    QVERIFY(worker->wait(60000));
    delete worker;
    QVERIFY(!workerResult);
    // Off the GUI thread, the failure logs one line prefixed with the title and opens no modal
    // widget.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(log.lines().filter(QStringLiteral("ZentriplexEditor: Channel Insert Error : ")).size(), 1);
}

int main(int argc, char *argv[])
{
    // A QApplication is needed because presenterThreads shows real message boxes.
    QApplication app(argc, argv);
    tst_Editing tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_editing.moc"
