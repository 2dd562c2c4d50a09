/*
 * Tests how ProjectDatabase turns a table id, a column index, a row id and a value into an UPDATE
 * of one cell. columnMaps checks the index-to-column lookups on an object with no connection. The
 * other tests open a fresh database for each dialect through OPEN_PROJECT_DB, seed rows with the
 * outside command-line client, call queryCommand, and read the result back through that client, so
 * the check does not rely on the object under test. LogCapture records debug lines, which show
 * which queryCommand form names its statement and how a rejected edit is reported.
 * queuedFromAnotherThread reaches queryCommand as a slot through queued calls posted from a second
 * thread.
 */
#include <QCoreApplication>
#include <QThread>
#include <QtTest>

#include "projectdbfixture.h"

using testsupport::addDialects;
using testsupport::LogCapture;

class tst_CellEdits : public QObject
{
    Q_OBJECT

private slots:
    void columnMaps_data();
    void columnMaps();
    // The same two rows, sqlite and postgresql, whose "type" column OPEN_PROJECT_DB fetches.
    void storesInTheMappedColumn_data() { addDialects(); }
    void storesInTheMappedColumn();
    void rejectedEditsAreLogged_data();
    void rejectedEditsAreLogged();
    void queuedFromAnotherThread();
};

// Table 0 is channels, 1 tags and 2 alarms, as columnMaps picks them; an empty column means the
// index has none, which covers both ends of each range and gaps such as the tag channel name at 3
// or the alarm state at 19.
void tst_CellEdits::columnMaps_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("column");

    QTest::newRow("channel id") << 0 << 0 << "kanal_id";
    QTest::newRow("channel protocol at 4") << 0 << 4 << "protocoltype_id";
    QTest::newRow("channel parity at 13") << 0 << 13 << "paritytype_id";
    QTest::newRow("channel last") << 0 << 21 << "description";
    QTest::newRow("channel past end") << 0 << 22 << "";
    QTest::newRow("channel negative") << 0 << -1 << "";
    QTest::newRow("tag channel name has no column") << 1 << 3 << "";
    QTest::newRow("tag channel id") << 1 << 9 << "kanal_id";
    QTest::newRow("tag right") << 1 << 18 << "writeRight1";
    QTest::newRow("tag last") << 1 << 24 << "protocolobjecttype";
    QTest::newRow("tag past end") << 1 << 25 << "";
    QTest::newRow("alarm subscribers") << 2 << 18 << "subscribers";
    QTest::newRow("alarm state has no column") << 2 << 19 << "";
    QTest::newRow("alarm limit") << 2 << 11 << "limitVal";
}

void tst_CellEdits::columnMaps()
{
    QFETCH(int, table);
    QFETCH(int, index);
    QFETCH(QString, column);
    // No connection is opened: the lookups are expected to work on an unconnected object.
    ProjectDatabase pdb(DB_SQLITE, QStringLiteral("maps"));
    const QString got = table == 0   ? pdb.indexToChannellistColumn(index)
                        : table == 1 ? pdb.indexToTaglistColumn(index)
                                     : pdb.indexToAlarmlistColumn(index);
    QCOMPARE(got, column);
}

void tst_CellEdits::storesInTheMappedColumn()
{
    OPEN_PROJECT_DB(db);
    ProjectDatabase *pdb = db.pdb.get();
    db.outside(QStringLiteral(
        "INSERT INTO channels (kanal_id, kanal_name, paritytype_id, protocoltype_id, enabled) VALUES (7, 'c7', 5, 0, 1);"
        "INSERT INTO tags (tag_id, tagname, kanal_id, description) VALUES (12, 't12', 7, 'old');"
        "INSERT INTO alarms (alarm_id, alarm_name, subscribers) VALUES (3, 'a3', '{}');"));

    LogCapture log;
    // Channel index 4 maps to protocoltype_id, so only that column changes: 0 becomes 2 while
    // paritytype_id keeps 5, giving "2|5" in the client's pipe-separated output.
    pdb->queryCommand(SQL_CHANNEL_TABLE, 4, 7, 2);
    QCOMPARE(log.lines(), QStringList()); // the number form is silent on success
    QCOMPARE(db.outside(QStringLiteral("SELECT protocoltype_id, paritytype_id FROM channels WHERE kanal_id = 7")),
             QStringLiteral("2|5"));

    // Alarm index 18 is subscribers; the text form logs exactly one line, the statement with its
    // placeholders, so the value itself never shows in the log.
    pdb->queryCommand(SQL_ALARM_TABLE, 18, 3, QStringLiteral("{1,5}"));
    QCOMPARE(log.lines(), QStringList{QStringLiteral(" sql: UPDATE alarms SET subscribers = ? WHERE alarm_id = ? ")});
    if (db.isPg()) {
        // stored as the integer array, not as text
        QCOMPARE(db.outside(QStringLiteral("SELECT subscribers[1] + subscribers[2], array_length(subscribers, 1) "
                                           "FROM alarms WHERE alarm_id = 3")),
                 QStringLiteral("6|2"));
    } else {
        // SQLite has no array type, so the text is read back exactly as given.
        QCOMPARE(db.outside(QStringLiteral("SELECT subscribers FROM alarms WHERE alarm_id = 3")),
                 QStringLiteral("{1,5}"));
    }

    // a value is bound, never part of the statement
    const QString hostile = QStringLiteral("x'; DELETE FROM tags; --");
    // The description column is read back below, so tag index 22 must reach it, quote characters
    // and all.
    pdb->queryCommand(SQL_TAG_TABLE, 22, 12, hostile);
    QCOMPARE(db.outside(QStringLiteral("SELECT description FROM tags WHERE tag_id = 12")), hostile);
    // The rows are still there after the edit: the DELETE inside the value was stored as text, not
    // run.
    QCOMPARE(db.outside(QStringLiteral("SELECT count(*) FROM tags")), QStringLiteral("2"));

    // an id without a row changes nothing and is no failure
    log.clear();
    // No channel has id 99, so the update matches no row; the check below then still finds no
    // channel with enabled 0, because channel 7 keeps its 1.
    pdb->queryCommand(SQL_CHANNEL_TABLE, 19, 99, 0);
    // The log was cleared just before, so any error line counted here comes from this call alone.
    QCOMPARE(log.countContaining(QStringLiteral("Error with the sql")), 0);
    QCOMPARE(db.outside(QStringLiteral("SELECT count(*) FROM channels WHERE enabled = 0")), QStringLiteral("0"));
}

// For each dialect: indexes past the end of a map (tag 25, channel 22), indexes with no column
// (tag 3, alarm 19) and table id 3, which names no table. Where a lookup finds nothing, its name
// is left empty in the statement, e.g. "UPDATE tags SET  = ? WHERE tag_id = ? " for tag index 3.
void tst_CellEdits::rejectedEditsAreLogged_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("textForm");
    QTest::addColumn<QString>("statement");

    // Rows are built here rather than with addDialects because each row also carries table, index
    // and value form.
    for (int type : {int(DB_SQLITE), int(DB_PGSQL)}) {
        const char *d = type == DB_SQLITE ? "sqlite" : "postgresql";
        QTest::addRow("%s tag channel name", d) << type << 1 << 3 << false << "UPDATE tags SET  = ? WHERE tag_id = ? ";
        QTest::addRow("%s unknown table", d) << type << 3 << 1 << true << "UPDATE  SET  = ? WHERE  = ? ";
        QTest::addRow("%s tag 25", d) << type << 1 << 25 << false << "UPDATE tags SET  = ? WHERE tag_id = ? ";
        QTest::addRow("%s channel 22", d) << type << 0 << 22 << true << "UPDATE channels SET  = ? WHERE kanal_id = ? ";
        QTest::addRow("%s alarm 19", d) << type << 2 << 19 << false << "UPDATE alarms SET  = ? WHERE alarm_id = ? ";
    }
}

void tst_CellEdits::rejectedEditsAreLogged()
{
    QFETCH(int, table);
    QFETCH(int, index);
    QFETCH(bool, textForm);
    QFETCH(QString, statement);
    OPEN_PROJECT_DB(db);

    LogCapture log;
    // textForm picks the overload: a QString value or an int value, both aimed at row id 1.
    if (textForm)
        db.pdb.get()->queryCommand(SQL_TABLE_ID(table), index, 1, QStringLiteral("1"));
    else
        db.pdb.get()->queryCommand(SQL_TABLE_ID(table), index, 1, 1);
    const QStringList lines = log.lines();
    int err = -1;
    // Keeps the index of the first line with the error prefix; err < 0 in the condition ends the
    // loop as soon as one is found.
    for (int i = 0; i < lines.size() && err < 0; ++i)
        err = lines.at(i).startsWith(QLatin1String("Error with the sql: ")) ? i : -1;
    QVERIFY2(err >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
    // The line right after the error must be the statement with "sql: " and no leading blank;
    // value() returns an empty string when the error line is the last one, so that case fails the
    // compare.
    QCOMPARE(lines.value(err + 1), QStringLiteral("sql: ") + statement);
    // the text form names its statement before it runs, the number form does not
    QCOMPARE(lines.contains(QStringLiteral(" sql: ") + statement), textForm);
}

void tst_CellEdits::queuedFromAnotherThread()
{
    testsupport::ProjectDb db(DB_SQLITE);
    QString why;
    QVERIFY2(db.open(&why), qPrintable(why));
    // Channel 4 starts at baudrate 9600 with name c4; the two queued calls must turn that into
    // 19200 and "renamed".
    db.outside(QStringLiteral("INSERT INTO channels (kanal_id, kanal_name, baudrate) VALUES (4, 'c4', 9600);"));

    // an editor in another thread reaches the slot through a queued call
    QThread *sender = QThread::create([&] {
        // A queued call copies its arguments through Qt's meta-type system, so SQL_TABLE_ID must
        // be a type it knows; index 10 is the column the final check reads as baudrate.
        QMetaObject::invokeMethod(db.pdb.get(), "queryCommand", Qt::QueuedConnection, Q_ARG(SQL_TABLE_ID, SQL_CHANNEL_TABLE),
                                  Q_ARG(int, 10), Q_ARG(int, 4), Q_ARG(int, 19200));
        QMetaObject::invokeMethod(db.pdb.get(), "queryCommand", Qt::QueuedConnection, Q_ARG(SQL_TABLE_ID, SQL_CHANNEL_TABLE),
                                  Q_ARG(int, 1), Q_ARG(int, 4), Q_ARG(QString, QStringLiteral("renamed")));
    });
    sender->start();
    // Waiting only guarantees both calls are posted: the object lives in the test's thread, so
    // neither has run yet.
    sender->wait();
    delete sender;
    // Delivers the two posted calls to the object now, in posting order; without this the check
    // below would still read 9600 and c4.
    QCoreApplication::sendPostedEvents(db.pdb.get());
    QCOMPARE(db.outside(QStringLiteral("SELECT baudrate, kanal_name FROM channels WHERE kanal_id = 4")),
             QStringLiteral("19200|renamed"));
}

QTEST_GUILESS_MAIN(tst_CellEdits)
#include "tst_celledits.moc"
