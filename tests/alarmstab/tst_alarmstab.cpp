// The alarms page: history, active and defined alarm views through their
// proxies, and the history export as bytes.
#include "activealarmsfiltermodel.h"
#include "alarmlogtable.h"
#include "alarmstab.h"
#include "definedalarmstable.h"
#include "tagchannelitemmodel.h"
#include "testsupport.h"

#include <QBrush>
#include <QDateTime>
#include <QHeaderView>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

using namespace plantserver;

namespace {

// A fixed report time is passed to getHistoryLogData, so the date comment inside the expected
// bytes is known.
const QDateTime ReportDate(QDate(2024, 3, 5), QTime(14, 7, 9));
// Compared byte for byte: the blank before each newline and the missing final newline must match.
const char EmptyHistory[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> \n"
                            "<!--ReportDate 2024-03-05T14:07:09--> \n"
                            "<HistoryLogs> \n"
                            "</HistoryLogs>";

// dataVal is always 12.5, which the tests read back as "12.5". A time of -1 is passed through as
// that number.
AlarmLog logEntry(int logId, int alarmId, int state, qint64 trigger, qint64 ack, qint64 recovery)
{
    AlarmLog a;
    a.alarmlog_id = logId;
    a.alarm_id = alarmId;
    a.dataVal = 12.5;
    a.currentState = AlarmState(state);
    a.trigertime = trigger;
    a.acktime = ack;
    a.recovtime = recovery;
    return a;
}

pAlarmItem_t alarm(int id, const QString &name, const QString &desc)
{
    pAlarmItem_t a;
    a.Id = id;
    a.alarm_name = name;
    a.alarm_desc = desc;
    return a;
}

// Formats in local time with the pattern the time cells are expected to use.
QString date(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// Gives an invalid QColor when no background is set, so a missing colour fails the comparison.
QColor background(const QAbstractItemModel *m, int row, int col)
{
    const QVariant v = m->index(row, col).data(Qt::BackgroundRole);
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

} // namespace

class TestAlarmsTab : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void historyCells_data();
    void historyCells();
    void historyNamesAndPositions();
    void emptyExport();
    void rowExportEscapedAndUtf8();
    void exportKeepsOldFileOnFailure();
    void attributeNames_data();
    void attributeNames();
    void activeAlarmCells_data();
    void activeAlarmCells();
    void definedAlarmLabels();
    void historyColumnsFitAfterChanges();

private:
    QTemporaryDir m_dir;
};

void TestAlarmsTab::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestAlarmsTab::historyCells_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QColor>("color");
    // Each state maps to an event word and a colour in column 3. An unknown state, such as 7,
    // should read and look like a triggered alarm.
    QTest::newRow("recovered") << 0 << "ALARM RECOVERED" << QColor("#ccff99");
    QTest::newRow("triggered") << 1 << "ALARM TRIGGERED" << QColor("#ff8855");
    QTest::newRow("acknowledged") << 2 << "ALARM ACKNOWLEDGED" << QColor(255, 255, 0);
    QTest::newRow("other") << 7 << "ALARM TRIGGERED" << QColor("#ff8855");
}

void TestAlarmsTab::historyCells()
{
    QFETCH(int, state);
    QFETCH(QString, word);
    QFETCH(QColor, color);

    // The acknowledge time is 5000 ms after the trigger, so the two time cells differ.
    const qint64 trigger = 1709647629000;
    TagChannelItemModel items;
    items.addAlarmLog(logEntry(40, 3, state, trigger, trigger + 5000, -1));
    AlarmLogTable table;
    table.setTchModel(&items);
    const QAbstractItemModel *m = table.model();
    // Only column 3 depends on the state. The time cells are coloured by column: trigger orange,
    // acknowledge yellow, recovery white.
    QCOMPARE(m->index(0, 3).data().toString(), word);
    QCOMPARE(background(m, 0, 3), color);
    QCOMPARE(m->index(0, 4).data().toString(), date(trigger));
    QCOMPARE(background(m, 0, 4), QColor("#ff8855"));
    QCOMPARE(m->index(0, 5).data().toString(), date(trigger + 5000));
    QCOMPARE(background(m, 0, 5), QColor(255, 255, 0));
    // A recovery time of -1 is shown as the raw number, not as a date.
    QCOMPARE(m->index(0, 6).data().toString(), QStringLiteral("-1"));
    QCOMPARE(background(m, 0, 6), QColor(Qt::white));
    QCOMPARE(m->index(0, 2).data().toString(), QStringLiteral("12.5"));
    QVERIFY(!m->index(0, 4).data(Qt::TextAlignmentRole).isValid());
}

void TestAlarmsTab::historyNamesAndPositions()
{
    TagChannelItemModel items;
    items.addAlarm(alarm(3, QStringLiteral("High"), QStringLiteral("Tank level")), false);
    items.addAlarmLog(logEntry(90, 3, 1, 1, -1, -1));
    items.addAlarmLog(logEntry(17, 55, 1, 1, -1, -1)); // no longer defined
    AlarmLogTable table;
    table.setTchModel(&items);
    const QAbstractItemModel *m = table.model();
    // Column 0 counts rows by position from 0 and ignores the log ids 90 and 17.
    QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("0"));
    QCOMPARE(m->index(1, 0).data().toString(), QStringLiteral("1"));
    // A defined alarm shows as "name : description". A log whose alarm 55 is not in the project
    // shows only that id.
    QCOMPARE(m->index(0, 1).data().toString(), QStringLiteral("High : Tank level"));
    QCOMPARE(m->index(1, 1).data().toString(), QStringLiteral("55"));
    QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Acknowledge Time"));
}

void TestAlarmsTab::emptyExport()
{
    AlarmsTab tab;
    // With no model set, the export gives the same empty document as with an empty model.
    QCOMPARE(tab.getHistoryLogData(ReportDate), QByteArray(EmptyHistory)); // no model yet
    TagChannelItemModel items;
    tab.alarmHistory()->setTchModel(&items);
    QCOMPARE(tab.getHistoryLogData(ReportDate), QByteArray(EmptyHistory));
    const QString path = m_dir.filePath(QStringLiteral("empty.xml"));
    QVERIFY(tab.exportHistoryTo(path));
    QVERIFY(testsupport::xmllintAccepts(path));
}

void TestAlarmsTab::rowExportEscapedAndUtf8()
{
    // whatever the locale's encoding, the file is the UTF-8 it declares
    QTextCodec *oldLocale = QTextCodec::codecForLocale();
    // With Latin-1 as the locale codec, any write through the locale encoding would not give the
    // UTF-8 bytes expected below.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));

    TagChannelItemModel items;
    items.addAlarm(alarm(3, QStringLiteral("P&<\"1"), QStringLiteral("Füllstand Ω")), false);
    items.addAlarmLog(logEntry(0, 3, 1, 1709647629000, -1, -1));
    AlarmsTab tab;
    tab.alarmHistory()->setTchModel(&items);
    const QByteArray doc = tab.getHistoryLogData(ReportDate);
    // Attribute names are the header labels without blanks. &, < and " in the name become
    // entities, and the non-ASCII letters of the description appear as UTF-8 bytes.
    const QByteArray row = "  <Row LogId = \"0\" AlarmDefinition = \"P&amp;&lt;&quot;1 : F\xC3\xBCllstand \xCE\xA9\" "
                           "DataValue = \"12.5\" Event = \"ALARM TRIGGERED\" TriggerTime = \""
                           + date(1709647629000).toUtf8()
                           + "\" AcknowledgeTime = \"-1\" RecoverTime = \"-1\"  /> \n";
    // The single row goes right before the closing tag of the empty document.
    QCOMPARE(doc, QByteArray(EmptyHistory).replace("</HistoryLogs>", row + "</HistoryLogs>"));

    const QString path = m_dir.filePath(QStringLiteral("one.xml"));
    QVERIFY(tab.exportHistoryTo(path));
    // The locale codec is restored before xmllint and the read-back run.
    QTextCodec::setCodecForLocale(oldLocale);
    QVERIFY(testsupport::xmllintAccepts(path));
    // exportHistoryTo takes no report date, so the file's date comment can differ, and only the
    // part from the first row on is compared.
    QCOMPARE(testsupport::readFile(path).mid(doc.indexOf("  <Row")), doc.mid(doc.indexOf("  <Row")));
}

void TestAlarmsTab::exportKeepsOldFileOnFailure()
{
    TagChannelItemModel items;
    // 200 rows make the document larger than the 1024-byte limit set below, so the write stops
    // part way.
    for (int i = 0; i < 200; ++i)
        items.addAlarmLog(logEntry(i, 1, 1, 1709647629000, -1, -1));
    AlarmsTab tab;
    tab.alarmHistory()->setTchModel(&items);
    const QString path = m_dir.filePath(QStringLiteral("kept.xml"));
    QVERIFY(testsupport::writeFile(path, "older"));
    {
        // The limit lasts only until the closing brace, so later writes are not limited.
        testsupport::FileSizeLimit limit(1024); // the disk fills up halfway
        QVERIFY(!tab.exportHistoryTo(path));
    }
    // After the failed export the file still holds its earlier contents, with no partial document
    // left in it.
    QCOMPARE(testsupport::readFile(path), QByteArray("older"));
    QVERIFY(!tab.exportHistoryTo(m_dir.filePath(QStringLiteral("missing/folder/x.xml"))));
}

void TestAlarmsTab::attributeNames_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    // Every blank goes, the inner one included.
    QTest::newRow("inner blanks") << " Acknowledge Time " << "AcknowledgeTime";
    QTest::newRow("plain ascii") << "LogId" << "LogId";
    QTest::newRow("translated letters") << "Olay Zamanı" << "OlayZamanı";
    // The blank is dropped, and (, ), /, " and " each become an underscore: "Tetik" + "_" + "ms" +
    // "___" + "x" + "_".
    QTest::newRow("name characters") << "Tetik (ms)/\"x\"" << "Tetik_ms___x_";
    // A leading digit is replaced by an underscore, so "1st" gives "_st".
    QTest::newRow("leading digit") << "1st" << "_st";
    // A control character is dropped, not replaced.
    QTest::newRow("control character") << QString("A\x01" "B") << "AB";
}

void TestAlarmsTab::attributeNames()
{
    QFETCH(QString, label);
    QFETCH(QString, name);
    QCOMPARE(AlarmsTab::attributeName(label), name);
}

void TestAlarmsTab::activeAlarmCells_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QColor>("color");
    // For active alarms, state 0 reads "ALARM IDLE", where the history says RECOVERED. An unknown
    // 9 falls back to triggered.
    QTest::newRow("idle") << 0 << "ALARM IDLE" << QColor("#ccff99");
    QTest::newRow("triggered") << 1 << "ALARM TRIGGERED" << QColor("#ff8855");
    QTest::newRow("acknowledged") << 2 << "ALARM ACKNOWLEDGED" << QColor(255, 255, 0);
    QTest::newRow("other") << 9 << "ALARM TRIGGERED" << QColor("#ff8855");
}

void TestAlarmsTab::activeAlarmCells()
{
    QFETCH(int, state);
    QFETCH(QString, word);
    QFETCH(QColor, color);

    // Cells read c0..c11, so cells passed through untouched can be recognised. Column 0 carries
    // the state and column 11 the event time in ms.
    QStandardItemModel active(0, 12);
    QList<QStandardItem *> row;
    for (int c = 0; c < 12; ++c)
        row << new QStandardItem(QStringLiteral("c%1").arg(c));
    row[0]->setText(QString::number(state));
    row[11]->setText(QStringLiteral("1709647629000"));
    active.appendRow(row);
    // The second row has an event time of -1, which should stay the text "-1".
    QList<QStandardItem *> notYet;
    for (int c = 0; c < 12; ++c)
        notYet << new QStandardItem(c == 11 ? QStringLiteral("-1") : QStringLiteral("1"));
    active.appendRow(notYet);

    TagChannelItemModel items;
    ActiveAlarmsFilterModel proxy;
    proxy.setModels(&items, &active);
    QCOMPARE(proxy.headerData(11, Qt::Horizontal).toString(), QStringLiteral("Event Time"));
    QCOMPARE(proxy.index(0, 0).data().toString(), word);
    QCOMPARE(background(&proxy, 0, 0), color);
    QCOMPARE(proxy.index(0, 11).data().toString(), date(1709647629000));
    QCOMPARE(proxy.index(1, 11).data().toString(), QStringLiteral("-1"));
    QCOMPARE(proxy.index(0, 7).data().toString(), QStringLiteral("c7"));
}

void TestAlarmsTab::definedAlarmLabels()
{
    TagChannelItemModel items;
    items.addAlarm(alarm(3, QStringLiteral("High"), QStringLiteral("Tank level")), false);
    DefinedAlarmsTable view;
    // The alarm model's headers are replaced by labels, such as "Alarm Id" at 0 and "Check Val2"
    // at 13, while the tree of classes and alarms stays as it is.
    view.setModel(items.getAlarmModel());
    QCOMPARE(view.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Alarm Id"));
    QCOMPARE(view.model()->headerData(13, Qt::Horizontal).toString(), QStringLiteral("Check Val2"));
    const QModelIndex cls = view.model()->index(0, 0);
    QCOMPARE(view.model()->index(0, 1, cls).data().toString(), QStringLiteral("High"));

    // any other model is shown with its own header texts
    QStringListModel list({QStringLiteral("a")});
    // Any other model is set directly. QStringListModel's default header is the section number
    // plus one, so section 0 reads "1".
    view.setModel(&list);
    QCOMPARE(view.model(), &list);
    QCOMPARE(view.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("1"));
}

void TestAlarmsTab::historyColumnsFitAfterChanges()
{
    TagChannelItemModel items;
    items.addAlarm(alarm(3, QStringLiteral("High"), QStringLiteral("A very long description of this alarm")), false);
    AlarmLogTable table;
    table.setTchModel(&items);
    table.resize(600, 300);
    // The table is shown so that the header actually lays out and resizes its sections.
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table, testsupport::HangMs));
    // Section 1 is narrowed to 20 px before the logs arrive, so a later widening shows that a fit
    // took place.
    table.header()->resizeSection(1, 20);
    const int narrow = table.header()->sectionSize(1);
    for (int i = 0; i < 50; ++i)
        items.addAlarmLog(logEntry(i, 3, 1, 1709647629000, -1, -1));
    // Straight after the 50 additions the width is unchanged. The fit comes later, through the
    // event loop.
    QCOMPARE(table.header()->sectionSize(1), narrow); // fitted later, once for the lot
    // In the end column 1 widens past 150 px to fit the long "name : description" text.
    QTRY_VERIFY_WITH_TIMEOUT(table.header()->sectionSize(1) > 150, testsupport::HangMs);
}

QTEST_MAIN(TestAlarmsTab)
#include "tst_alarmstab.moc"
