// Live page items that show tag values and server answers: the schedule word
// and its editor lines, the clock, tag tables, the scrolling text line,
// database value texts and what a page's expressions may cost. Tag states reach the station's real connection as
// the server's tag state messages.
#include "comm.h"
#include "coreapp.h"
#include "datacontainers.h"
#include "dbquerytextitem.h"
#include "expressionevaluator.h"
#include "labelformat.h"
#include "pageitems.h"
#include "projectdata.h"
#include "scadaengine.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scafileprocessor.h"
#include "scheduleitem.h"
#include "scheduleitemdialog.h"
#include "scheduleitemline.h"
#include "scrolltext.h"
#include "stationwindowrecorder.h"
#include "tableitem.h"
#include "tagvaluecodec.h"
#include "testsupport.h"

#include "user/tagstatemessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace station;
using namespace kavo::mRti;

namespace {

// A station core without a server; its connection takes tag states as the
// server sends them.
struct Station {
    // Declared before the core because members are built in declaration order, so the core is
    // handed the address of a window that already exists.
    testsupport::StationWindowRecorder window;
    CoreApp core { &window };
    // Every tag state the tests send goes through this connection, which is shared by all tests
    // for the whole run.
    Comm *comm() { return core.commer(); }

    // Builds one tag record and wraps it in a tag state message. It hands that message to the
    // connection's receive path as if it had come from the server. ValueReceivedBit is always set;
    // typeBits can add more, such as StaleBit. Tests that give rxCount as quint32(-1) expect the
    // tag to show as not readable.
    void state(quint32 id, int type, const QVariant &value, quint32 rxCount = 7, quint32 typeBits = 0)
    {
        pEtiketItem_t item;
        item.Id = id;
        item.Type = quint32(type) | pEtiketItem_t::ValueReceivedBit | typeBits;
        item.RxCount = rxCount;
        // Stamped with the current time in seconds since the epoch, cut to 32 bits.
        item.ReadTime = quint32(QDateTime::currentSecsSinceEpoch());
        // The codec writes the value into the record; the tests pass it the type set just above.
        TagValueCodec::writeValue(item, value);
        user::TagStateMessage states;
        states.setTagData({ item });
        msg::Message m;
        // The message carries the serialized buffer of the single-record state message.
        m.setBuffer(states.getBuffer(), states.getBufferSize());
        comm()->onMessageReceived(m);
    }
};

// A page's scene, engine and view over a page file of the given records
// (which it frees); create() makes the items and runs the first pass, then
// stops the refresh timer: tests run the passes.
struct LivePage {
    // The scene is built with three null arguments; the tests need only its items, its view and
    // its expression budget.
    ScadaScene scene { nullptr, nullptr, nullptr };
    // Kept in a unique_ptr so the destructor can clear and destroy the engine while the scene it
    // draws on still exists.
    std::unique_ptr<ScadaEngine> engine;
    // Holds what the engine read back from the page file; it stays null when nothing could be
    // read, and create() then makes no items.
    std::unique_ptr<ScaFileData> data;
    // Declared last, so it is destroyed first and never outlives the scene it shows.
    QGraphicsView view;

    // Saves the page records to a file, frees every record and its rootData, and reads the file
    // back through the engine. The caller must not touch the page's records after this, since the
    // lists still hold the freed pointers.
    LivePage(ScaFileData &page, Comm *comm)
        : engine(std::make_unique<ScadaEngine>(&scene, comm))
    {
        // The temporary directory is removed when the constructor returns; the file is needed only
        // until its bytes are read.
        QTemporaryDir dir;
        const QString path = dir.path() + "/page.sca";
        // Name and id are set before saving so the saved page carries them.
        page.sceneData.pageName = QStringLiteral("Main");
        page.sceneData.pageID = 1;
        const bool saved = ScaFileProcessor::saveFileData(&page, path);
        for (auto *r : qAsConst(page.objects)) { delete r->rootData; delete r; }
        for (auto *r : qAsConst(page.textItems)) { delete r->rootData; delete r; }
        for (auto *r : qAsConst(page.scheduleItems)) { delete r->rootData; delete r; }
        for (auto *r : qAsConst(page.tableItems)) { delete r->rootData; delete r; }
        // A failed save leaves the bytes empty.
        QByteArray bytes = saved ? testsupport::readFile(path) : QByteArray();
        data.reset(engine->scadaengine_readFile(&bytes));
        view.setScene(&scene);
    }
    // Items are made only when the file was read. The refresh timer is always stopped, so every
    // later pass is one a test asks for.
    void create()
    {
        if (data)
            engine->scadaengine_createObjects();
        engine->updateTimer()->stop();
    }
    // Objects are cleared and the engine destroyed here, before the scene and view members are
    // torn down.
    ~LivePage()
    {
        engine->clearAllObjects();
        engine.reset();
    }
};

// Returns a new record whose rootData comes from the shared place helper, released to a raw
// pointer. LivePage's constructor frees both the record and its rootData.
template <class Record>
Record *placed(int x, int y, int w, int h, ScadaItemType type)
{
    auto *r = new Record;
    r->rootData = testsupport::itemPlace(x, y, w, h, type).release();
    return r;
}

// Writes a pixel as "r,g,b,a" so a failed compare shows every channel; opaque white gives
// "255,255,255,255".
QString rgbaText(QRgb c)
{
    return QStringLiteral("%1,%2,%3,%4").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).arg(qAlpha(c));
}

} // namespace

class TstLiveItems : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void labelFormat_data();
    void labelFormat();

    void scheduleWordEncodes_data();
    void scheduleWordEncodes();
    void scheduleInactiveWords_data();
    void scheduleInactiveWords();
    void scheduleDateEditorsKeepToSixBitYears();
    void scheduleDialogLines();
    void clockFillsItemWithScaledHands();

    void tableShapes();
    void tableCells_data();
    void tableCells();
    void tableIsReadOnlyWithFixedStyle();
    void pageExpressionsStayWithinBudget();
    void clockMovesWithThePage();

    void scrollLine();
    void scrollFadeMask_data();
    void scrollFadeMask();
    void scrollTicks();
    void scrollEmptyTextStandsStill();
    void scrollGeometryClearsScrollBars();

    void dbqLabel_data();
    void dbqLabel();
    void dbqAnswersByTransaction();
    void dbqZeroIntervalCountsAsMinute();
    void dbqBackground_data();
    void dbqBackground();

private:
    // Serves as HOME for the whole run, so anything the core writes to its settings lands in a
    // directory removed at the end.
    QTemporaryDir m_home;
    // One station for all tests: tag states sent by an earlier test stay in its connection for the
    // later ones.
    std::unique_ptr<Station> m_station;
};

// The environment is set before the station is built, so the core sees the temporary home from its
// first read.
void TstLiveItems::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
    m_station.reset(new Station);
}

// ---- the one-value label format ----

void TstLiveItems::labelFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // Each row gives a format, a value and the text it must give; for example "%5.1f" pads 3.1 to
    // five characters, "  3.1".
    QTest::newRow("precision") << "%.2f" << 3.14159 << "3.14";
    QTest::newRow("width in text") << "Value %5.1f bar" << 3.14159 << "Value   3.1 bar";
    QTest::newRow("flags and exponent") << "%+.1e" << 1234.5 << "+1.2e+03";
    QTest::newRow("percent only") << "100%%" << 1.0 << "100%";
    QTest::newRow("no conversion") << "Pump" << 1.0 << "Pump";
    // The float 2.34f widened to double still rounds to 2.3, as the scrolling text shows it.
    QTest::newRow("ticker entry") << "Level %.1f m" << double(2.34f) << "Level 2.3 m";
    // Repeated flags are still one conversion, as in printf.
    QTest::newRow("repeated flags") << "%-+ #0-f" << 1.0 << "+1.000000";
    // Anything else stays as written: nothing reads a missing argument.
    for (const char *kept :
        { "%d", "%s %n", "%d %d", "%*f", "%.2f %.2f", "%.999f", "%999f", "50%" })
        QTest::newRow(kept) << kept << 1.0 << kept;
}

void TstLiveItems::labelFormat()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(LabelFormat::apply(format, value), expected);
}

// ---- schedule words ----

void TstLiveItems::scheduleWordEncodes_data()
{
    QTest::addColumn<quint32>("word");
    QTest::addColumn<QString>("shown");
    // Each row pairs a word with the text the editors must show for it, built below from the
    // line's widgets.
    QTest::newRow("weekly Mon+Sun 08:30-17:45") << quint32(3056541957u) << "time 08:30-17:45 1000001";
    QTest::newRow("date 01.03.2024-31.12.2024") << quint32(1665057158u) << "date 01.03.2024-31.12.2024";
    // Monday to Friday, 22:00 to 06:15; the end lies before the start and is kept as is.
    QTest::newRow("end before start kept") << quint32(ScheduleItemLine::weeklyWord(
        std::array<bool, 7> { true, true, true, true, true, false, false }.data(), 22, 0, 6, 15))
                                           << "time 22:00-06:15 1111100";
}

void TstLiveItems::scheduleWordEncodes()
{
    QFETCH(quint32, word);
    QFETCH(QString, shown);
    ScheduleItemLine line;
    line.setValue(word);
    QVERIFY(line.checkBox_active->isChecked());
    QString text;
    // Index 0 is the time type: the days widget is shown and the date editors are hidden; the
    // other branch expects the reverse.
    if (line.comboBox_type->currentIndex() == 0) {
        QVERIFY(!line.widget_days->isHidden());
        QVERIFY(line.dateEdit_startDate->isHidden());
        QString days;
        // One character per day box in the order of line.days, so Monday and Sunday checked read
        // "1000001".
        for (QCheckBox *d : line.days)
            days += d->isChecked() ? '1' : '0';
        text = QStringLiteral("time %1-%2 %3")
                   .arg(line.timeEdit_startTime->time().toString("hh:mm"),
                       line.timeEdit_endTime->time().toString("hh:mm"), days);
    } else {
        QVERIFY(line.widget_days->isHidden());
        QVERIFY(!line.dateEdit_endDate->isHidden());
        text = QStringLiteral("date %1-%2")
                   .arg(line.dateEdit_startDate->date().toString("dd.MM.yyyy"),
                       line.dateEdit_endDate->date().toString("dd.MM.yyyy"));
    }
    QCOMPARE(text, shown);
    // The word read back must equal the word set, so setValue and getValue round-trip every row.
    QCOMPARE(quint32(line.getValue()), word);

    // Built from the editors alone on a fresh line, the same word comes out.
    ScheduleItemLine fresh;
    fresh.checkBox_active->setChecked(true);
    fresh.comboBox_type->setCurrentIndex(line.comboBox_type->currentIndex());
    for (int i = 0; i < 7; ++i)
        fresh.days[i]->setChecked(line.days[i]->isChecked());
    fresh.timeEdit_startTime->setTime(line.timeEdit_startTime->time());
    fresh.timeEdit_endTime->setTime(line.timeEdit_endTime->time());
    fresh.dateEdit_startDate->setDate(line.dateEdit_startDate->date());
    fresh.dateEdit_endDate->setDate(line.dateEdit_endDate->date());
    QCOMPARE(quint32(fresh.getValue()), word);

    // Bit 9 of a weekly word is no field: read past, written as 0.
    if ((word & 3) == 1) {
        ScheduleItemLine nine;
        nine.setValue(word | 512u);
        QCOMPARE(quint32(nine.getValue()), word);
    }
}

void TstLiveItems::scheduleInactiveWords_data()
{
    QTest::addColumn<quint32>("word");
    // Each row is a word that must leave the line inactive: zero, type bits 3, and type bits 3
    // with every high field bit set.
    QTest::newRow("zero") << 0u;
    QTest::newRow("type bits 3") << 3u;
    QTest::newRow("type bits 3 with fields") << (3u | 0xFFFF0000u);
}

void TstLiveItems::scheduleInactiveWords()
{
    QFETCH(quint32, word);
    ScheduleItemLine line;
    line.setValue(1665057158u); // a date line first: the inactive word must undo it
    // The click handler is driven with true so the container starts enabled and the word below
    // must disable it.
    line.on_checkBox_active_clicked(true);
    line.setValue(word);
    QVERIFY(!line.checkBox_active->isChecked());
    QVERIFY(!line.widget_container->isEnabled());
    // An inactive word also resets the type to Time and brings the time editors back.
    QCOMPARE(line.comboBox_type->currentText(), QStringLiteral("Time"));
    QVERIFY(!line.timeEdit_startTime->isHidden());
    QVERIFY(line.dateEdit_startDate->isHidden());
    QCOMPARE(quint32(line.getValue()), 0u);
}

void TstLiveItems::scheduleDateEditorsKeepToSixBitYears()
{
    ScheduleItemLine line;
    for (QDateEdit *edit : { line.dateEdit_startDate, line.dateEdit_endDate }) {
        // 2000 to 2063 is 64 years, the span a six-bit year field holds.
        QCOMPARE(edit->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(edit->maximumDate(), QDate(2063, 12, 31));
        QCOMPARE(edit->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    }
    // A year past the field cannot be entered, so none reaches a tag wrapped.
    line.checkBox_active->setChecked(true);
    line.comboBox_type->setCurrentIndex(1);
    // Both dates lie outside the editors' range. The test then expects whatever the editors hold
    // to round-trip, with an end year of at most 2063.
    line.dateEdit_startDate->setDate(QDate(1999, 6, 1));
    line.dateEdit_endDate->setDate(QDate(2064, 6, 1));
    ScheduleItemLine back;
    back.setValue(line.getValue());
    QCOMPARE(back.dateEdit_startDate->date(), line.dateEdit_startDate->date());
    QCOMPARE(back.dateEdit_endDate->date(), line.dateEdit_endDate->date());
    QVERIFY(back.dateEdit_endDate->date().year() <= 2063);
}

void TstLiveItems::scheduleDialogLines()
{
    ScheduleItemDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Schedule Configuration"));
    // The dialog writes into this very list: after updateValues the test reads the new words from
    // it.
    QList<unsigned long> words { 3056541957ul, 0ul };
    dialog.setTagValues(words);
    QCOMPARE(dialog.lines().size(), 2);
    QVERIFY(dialog.lines().at(0)->checkBox_active->isChecked());
    QVERIFY(!dialog.lines().at(1)->checkBox_active->isChecked());
    // Lines sit above the spacer, in word order.
    QCOMPARE(dialog.verticalLayout->indexOf(dialog.lines().at(1)), 1);

    ScheduleItemLine *second = dialog.lines().at(1);
    second->checkBox_active->setChecked(true);
    second->comboBox_type->setCurrentIndex(1);
    second->dateEdit_startDate->setDate(QDate(2024, 3, 1));
    second->dateEdit_endDate->setDate(QDate(2024, 12, 31));
    // Only the second line changed; it now holds the date word that scheduleWordEncodes shows as
    // 01.03.2024-31.12.2024.
    dialog.updateValues();
    QCOMPARE(words, (QList<unsigned long> { 3056541957ul, 1665057158ul }));

    ScheduleItemDialog single;
    QList<unsigned long> one { 0ul };
    single.setTagValues(one);
    // With false the line stays; with true it is removed, leaving the dialog with no lines.
    single.deleteLine(single.lines().at(0), false);
    QCOMPARE(single.lines().size(), 1);
    single.deleteLine(single.lines().at(0), true);
    QCOMPARE(single.lines().size(), 0);
}

void TstLiveItems::clockFillsItemWithScaledHands()
{
    // The item is 200 by 100, so the dial's side is 100 and its centre is at (100, 50).
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        ScheduleItem::paintClock(&p, 200, 100, QTime(3, 0, 0));
    }
    const QRgb white = qRgba(255, 255, 255, 255);
    // The dial fills the item, the corners stay clear.
    QCOMPARE(rgbaText(image.pixel(0, 0)), QStringLiteral("0,0,0,0"));
    QCOMPARE(rgbaText(image.pixel(10, 50)), rgbaText(white));
    QCOMPARE(rgbaText(image.pixel(180, 50)), rgbaText(white));
    // Hands at half size (side 100 of 200): the hour hand (at 3) ends 20 px
    // right of the centre, the minute hand (at 12) 35 px above it.
    QCOMPARE(rgbaText(image.pixel(106, 50)), QStringLiteral("127,0,127,255"));
    QCOMPARE(rgbaText(image.pixel(125, 50)), rgbaText(white));
    // The minute hand ends at y 15, so y 30 is on it and y 12 is dial.
    const QRgb minute = image.pixel(100, 30);
    QVERIFY2(qRed(minute) < 100 && qGreen(minute) > 120 && qBlue(minute) > 120, qPrintable(rgbaText(minute)));
    QCOMPARE(rgbaText(image.pixel(100, 12)), rgbaText(white));
}

// ---- tag tables ----

void TstLiveItems::tableShapes()
{
    // A record with no cells still gives a 3 by 3 table, each cell holding a single space.
    TableItemLoadData_t empty;
    const auto emptyRoot = testsupport::itemPlace(0, 0, 300, 120, ITEM_TABLE);
    empty.rootData = emptyRoot.get();
    TableItem blank(nullptr, &empty);
    QCOMPARE(blank.tableWidget()->rowCount(), 3);
    QCOMPARE(blank.tableWidget()->columnCount(), 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            QCOMPARE(blank.tableWidget()->item(r, c)->text(), QStringLiteral(" "));

    TableItemLoadData_t ragged;
    const auto raggedRoot = testsupport::itemPlace(0, 0, 300, 120, ITEM_TABLE);
    ragged.rootData = raggedRoot.get();
    // Rows of 3, 1 and 4 cells. The table keeps 3 columns, the short row is padded with empty
    // cells and the fourth cell of the last row is not shown.
    ragged.tableData = { { "a", "b", "c" }, { "d" }, { "e", "f", "g", "extra" } };
    TableItem table(nullptr, &ragged);
    table.setCommInterface(m_station->comm());
    // The update pass fills the cells from the records.
    table.scadaobj_update();
    QCOMPARE(table.tableWidget()->columnCount(), 3);
    QStringList cells;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            cells << table.tableWidget()->item(r, c)->text();
    QCOMPARE(cells, (QStringList { "a", "b", "c", "d", "", "", "e", "f", "g" }));
}

void TstLiveItems::tableCells_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tag in words") << "Level ${12} m"
                                  << "Level 7 m";
    // 1.5 is not an integer, so the cell reads tag 0, which the test sets to 42.
    QTest::newRow("not an integer reads tag 0") << "${1.5}"
                                                << "42";
    // 64000 stays as written; tag 99 is never sent, so it shows as loading.
    QTest::newRow("id out of range stays") << "${64000} ${99}"
                                           << "${64000} Loading..";
    // Expression results show two decimals: 1/3 gives "0.33", and tag 3 at 1.5 times 2 gives
    // "3.00".
    QTest::newRow("expression") << "#{1/3}"
                                << "0.33";
    QTest::newRow("expression over a tag") << "x #{${3} * 2} y"
                                           << "x 3.00 y";
    // Tag 9 is never sent, so the expression gets no number and shows "nan".
    QTest::newRow("expression over a loading tag") << "#{${9} * 2}"
                                                   << "nan";
    QTest::newRow("endless loop ends") << "#{for(;;){}}"
                                       << "nan";
    QTest::newRow("endless while ends") << "a #{while(true){}} #{1/4}"
                                        << "a nan 0.25";
    QTest::newRow("growing string ends") << "#{var s = 'x'; for(;;) s += s}"
                                         << "nan";
    // Each turn a costly built-in: stopped on time, and the next expression
    // of the cell is evaluated, not refused behind a busy engine.
    QTest::newRow("costly turns end") << "#{var a = []; for(;;) a.push(new Array(100000).join('y'))} #{1/4}"
                                      << "nan 0.25";
    // A name set in one expression is gone in the next, so typeof k there is 'undefined' and gives
    // 1.
    QTest::newRow("names do not outlive") << "#{var k = 2; k} #{typeof k == 'undefined' ? 1 : 0}"
                                          << "2.00 1.00";
    QTest::newRow("empty expression stays") << "#{} #{1}"
                                            << "#{} 1.00";
    QTest::newRow("not a number") << "#{'a'}"
                                  << "nan";
    QTest::newRow("syntax error") << "#{1 +}"
                                  << "nan";
    // Tag 3 is 1.5, above 1, so the if-branch gives 1.
    QTest::newRow("blocks inside") << "#{if (${3} > 1) { 1 } else { 2 }} units"
                                   << "1.00 units";
    QTest::newRow("unclosed") << "#{1/3"
                              << "#{1/3";
    // Tag 20 is sent with an RxCount of all ones; tag 21 carries StaleBit.
    QTest::newRow("no read right") << "${20}"
                                   << "Not Allowed";
    QTest::newRow("stale") << "${21}"
                           << "Disconnected";
    QTest::newRow("plain") << "Pump 1"
                           << "Pump 1";
}

void TstLiveItems::tableCells()
{
    // Each row builds a one-cell table on the shared station and compares the cell after one
    // update pass.
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    Station &s = *m_station;
    TableItemLoadData_t record;
    const auto recordRoot = testsupport::itemPlace(0, 0, 300, 60, ITEM_TABLE);
    record.rootData = recordRoot.get();
    record.tableData = { { cell } };
    TableItem table(nullptr, &record);
    table.setCommInterface(s.comm());
    // The first row runs before any state for tag 12 reaches the station, so its cell first shows
    // the loading text.
    if (cell.contains("${12}")) {
        table.scadaobj_update();
        QCOMPARE(table.tableWidget()->item(0, 0)->text(), QStringLiteral("Level Loading.. m"));
    }
    // Tag values all rows rely on: 12 is 7, 0 is 42, 3 is 1.5, 20 is not readable, 21 is stale.
    s.state(12, E_VARIABLETYPE_U32, 7);
    s.state(0, E_VARIABLETYPE_S16, 42);
    s.state(3, E_VARIABLETYPE_DBL, 1.5);
    s.state(20, E_VARIABLETYPE_U32, 0, quint32(-1));
    s.state(21, E_VARIABLETYPE_U32, 5, 7, pEtiketItem_t::StaleBit);
    table.scadaobj_update();
    QCOMPARE(table.tableWidget()->item(0, 0)->text(), expected);
}

void TstLiveItems::tableIsReadOnlyWithFixedStyle()
{
    TableItemLoadData_t record;
    const auto recordRoot = testsupport::itemPlace(0, 0, 300, 120, ITEM_TABLE);
    record.rootData = recordRoot.get();
    TableItem table(nullptr, &record);
    // The item's type is UserType + 11, its cells cannot be edited and its style sheet begins and
    // ends with fixed text.
    QCOMPARE(table.type(), int(QGraphicsItem::UserType + 11));
    QCOMPARE(table.tableWidget()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(table.tableWidget()->styleSheet().startsWith(
        QStringLiteral("QHeaderView::section{    background-color: QLinearGradient(x1:0, y1:0, x2:0, y2:2, "
                       "stop:0 #263238")));
    QVERIFY(table.tableWidget()->styleSheet().endsWith(
        QStringLiteral("QTableView{alternate-background-color: #CFD8DC;background-color: #FFFFFF;}")));
    QVERIFY(table.tableWidget()->alternatingRowColors());
}

// ---- what a page's expressions may cost ----

void TstLiveItems::pageExpressionsStayWithinBudget()
{
    // Seven tooltips and two cells that loop for ever, each its own
    // expression, a tooltip writing the first loop again, and a
    // well-behaved expression in a tooltip and in a cell.
    Station &s = *m_station;
    s.state(5, E_VARIABLETYPE_DBL, 1.0);
    QStringList loops;
    // Each loop ends with its own number, so all nine are different expressions; for example
    // "while(true){}; 3".
    for (int i = 1; i <= 9; ++i)
        loops << QStringLiteral("while(true){}; %1").arg(i);
    const QString good = QStringLiteral("${5} * 2");
    ScaFileData page;
    for (int i = 0; i < 9; ++i) {
        auto *o = placed<ScadaObjectLoadData_t>(50 * i, 0, 40, 40, ITEM_SCADAOBJECT);
        o->componentUid = QStringLiteral("none");
        // Objects 0 and 1 both get the first loop, since i - 1 is clamped to 0; objects 2 to 7 get
        // loops 2 to 7 and object 8 gets the good one.
        o->tooltip = QStringLiteral("${5} #{%1}").arg(i == 8 ? good : loops.at(qMax(0, i - 1)));
        page.objects << o;
    }
    auto *t = placed<TableItemLoadData_t>(0, 100, 300, 60, ITEM_TABLE);
    // The table takes loops 8 and 9 and the good expression, one per cell.
    t->tableData = { { "#{" + loops.at(7) + "}", "#{" + loops.at(8) + "}", "#{" + good + "}" } };
    page.tableItems << t;
    LivePage live(page, s.comm());
    // One record per evaluation: the budget's pass count when it was reported, the expression and
    // whether its value came in time.
    struct Evaluation {
        int pass;
        QString key;
        bool inTime;
    };
    QList<Evaluation> evaluations;
    ExpressionBudget *budget = live.scene.expressionBudget();
    budget->setEvaluationHook([&](const QString &key, bool inTime) {
        evaluations << Evaluation { budget->passCount(), key, inTime };
    });
    // The capture starts before create() so the first pass's log lines are counted.
    testsupport::LogCapture log;
    live.create();
    QCOMPARE(live.engine->objects().size(), 9);
    QCOMPARE(live.engine->tableItems().size(), 1);
    ScadaObject *goodObject = live.engine->objects().at(8);
    QTableWidget *cells = live.engine->tableItems().at(0)->tableWidget();
    // True when the good tooltip and cell show tag and double, for example "3 6.00" and "6.00",
    // and all eight loop tooltips and both loop cells show nan.
    auto shows = [&](double tag) {
        const QString doubled = QString::number(tag * 2, 'f', 2);
        bool all = goodObject->toolTip() == QString::number(tag) + " " + doubled
            && cells->item(0, 2)->text() == doubled;
        for (int i = 0; i < 8; ++i)
            all = all && live.engine->objects().at(i)->toolTip() == QString::number(tag) + " nan";
        return all && cells->item(0, 0)->text() == "nan" && cells->item(0, 1)->text() == "nan";
    };
    // A pass while the first loop still runs: its second writing waits for it.
    live.engine->scadaengine_updatescene();
    // The tag changes every pass; between passes the evaluation thread gets
    // the time a 500 ms period would give it.
    int passes = 0;
    // Sends a new tag value, runs a pass and waits for the evaluator to go idle. The loop stops
    // once the tag just sent is fully shown, tested as tag - 1 after the increment, or after 40
    // passes.
    for (double tag = 2; passes < 40 && !shows(tag - 1); ++tag, ++passes) {
        s.state(5, E_VARIABLETYPE_DBL, tag);
        live.engine->scadaengine_updatescene();
        QTRY_VERIFY_WITH_TIMEOUT(ExpressionEvaluator::idle(), testsupport::HangMs);
    }
    QVERIFY2(passes < 40, qPrintable(goodObject->toolTip() + " | " + cells->item(0, 2)->text()));
    // Tag values 100 to 103, each given up to five passes to show.
    for (int i = 0; i < 4; ++i) { // the good one goes on following its tag
        s.state(5, E_VARIABLETYPE_DBL, 100.0 + i);
        for (int tries = 0; tries < 5 && !shows(100.0 + i); ++tries) {
            live.engine->scadaengine_updatescene();
            QTRY_VERIFY_WITH_TIMEOUT(ExpressionEvaluator::idle(), testsupport::HangMs);
        }
        QVERIFY(shows(100.0 + i));
    }

    // Each loop ran once and was named once; a value that did not come in
    // time ended its pass's evaluations.
    for (const QString &loop : qAsConst(loops)) {
        int runs = 0;
        for (const Evaluation &e : qAsConst(evaluations))
            runs += e.key == loop;
        QCOMPARE(runs, 1);
        QCOMPARE(log.countContaining(loop), 1);
    }
    QCOMPARE(log.countContaining("ran out of its budget"), loops.size());
    // After an evaluation that missed its time, the next recorded one belongs to a later pass.
    for (int i = 0; i + 1 < evaluations.size(); ++i) {
        if (!evaluations.at(i).inTime)
            QVERIFY2(evaluations.at(i + 1).pass != evaluations.at(i).pass, qPrintable(evaluations.at(i).key));
    }
    for (const Evaluation &e : qAsConst(evaluations)) // their 200 ms outlast a pass
        QVERIFY(!loops.contains(e.key) || !e.inTime);

    // A page opened again gives its expressions their chance again.
    live.engine->clearAllObjects();
    QVERIFY(!budget->hasFailed(loops.first()));
}

void TstLiveItems::clockMovesWithThePage()
{
    // Only a clock and a text: nothing but the clock has a reason to repaint.
    QTime now(10, 0);
    int asked = 0;
    // Each read of the clock is counted and gets the test's time, so repaints can be counted and
    // the shown minute set.
    ScheduleItem::setClock([&] {
        ++asked;
        return now;
    });
    ScaFileData page;
    page.scheduleItems << placed<ScheduleItemLoadData_t>(0, 0, 100, 100, ITEM_SCHEDULER);
    auto *text = placed<TextItemLoadData_t>(150, 0, 100, 20, ITEM_TEXT);
    text->itemText = QStringLiteral("Pump");
    text->txtColor = QStringLiteral("#000000");
    text->bgColor = QStringLiteral("#ffffff");
    page.textItems << text;
    LivePage live(page, m_station->comm());
    live.create();
    // Of the two items made, the engine's object list holds one.
    QCOMPARE(live.engine->objects().size(), 1);
    live.view.setSceneRect(0, 0, 260, 110);
    live.view.resize(300, 150);
    live.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&live.view));
    QImage pictures[2];
    for (QImage &picture : pictures) {
        // Waits until 30 ms pass with no new clock read, so the painting from showing the view is
        // over.
        for (int seen = -1; seen != asked;) { // what showing asked for is painted
            seen = asked;
            QTest::qWait(30);
        }
        const int before = asked;
        live.engine->scadaengine_updatescene();
        // The pass must make the clock read the time again before the view is grabbed.
        QTRY_VERIFY_WITH_TIMEOUT(asked > before, testsupport::HangMs);
        picture = live.view.viewport()->grab().toImage();
        // One minute on, so the second picture must differ in the minute hand.
        now = now.addSecs(60);
    }
    // Restored before the compare, which returns early on failure and would leave the hook in
    // place for the tests after.
    ScheduleItem::setClock(nullptr);
    QVERIFY(pictures[0] != pictures[1]);
}

// ---- scrolling text ----

void TstLiveItems::scrollLine()
{
    Station &s = *m_station;
    s.state(5, E_VARIABLETYPE_FLT, 2.34);
    // A plain entry (tag -1), a formatted tag 5 entry and a format kept as written; tag 5 is sent
    // as the float 2.34.
    const QList<ScrollingText> entries { { -1, "Pump" }, { 5, "Level %.1f m" }, { 5, "%s %n" } };
    ScrollText offline;
    offline.setScrollingTextList(entries);
    // Without a connection the tag entry formats 0; each entry is followed by four spaces.
    QCOMPARE(offline.text(), QStringLiteral("Pump    Level 0.0 m    %s %n    "));

    ScrollText line;
    line.setComm(s.comm());
    line.setScrollingTextList(entries);
    QCOMPARE(line.text(), QStringLiteral("Pump    Level 2.3 m    %s %n    "));
    QCOMPARE(line.separator(), QStringLiteral("   ---   "));
    // A hidden line does not read values again.
    s.state(5, E_VARIABLETYPE_FLT, 9.0);
    // The line is still hidden, so this read leaves the old value in place.
    line.updateData();
    QVERIFY(line.text().contains("Level 2.3 m"));
    line.show();
    line.updateData();
    QVERIFY(line.text().contains("Level 9.0 m"));
}

void TstLiveItems::scrollFadeMask_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<QList<int>>("alphas");
    // The rows give alpha 4 * (x + 1) from the left edge and 4 * (width - x) from the right edge,
    // capped at 255: x 62 gives 252 and x 63 gives 255.
    QTest::newRow("200") << 200 << QList<int> { 0, 1, 62, 63, 100, 136, 137, 199 }
                         << QList<int> { 4, 8, 252, 255, 255, 255, 252, 4 };
    // At width 64 every column is opaque; at 127 only column 63 reaches 255.
    QTest::newRow("64: no fade") << 64 << QList<int> { 0, 31, 63 } << QList<int> { 255, 255, 255 };
    QTest::newRow("127: one opaque column")
        << 127 << QList<int> { 0, 62, 63, 64, 126 } << QList<int> { 4, 252, 255, 252, 4 };
}

void TstLiveItems::scrollFadeMask()
{
    QFETCH(int, width);
    QFETCH(QList<int>, xs);
    QFETCH(QList<int>, alphas);
    ScrollText line;
    line.resize(width, line.height());
    line.show(); // the resize event builds the mask
    QCOMPARE(line.fadeMask().width(), width);
    for (int i = 0; i < xs.size(); ++i) {
        QCOMPARE(qAlpha(line.fadeMask().pixel(xs.at(i), 0)), alphas.at(i));
        // Each column is the same from top to bottom.
        QCOMPARE(line.fadeMask().pixel(xs.at(i), line.height() - 1), line.fadeMask().pixel(xs.at(i), 0));
    }
}

void TstLiveItems::scrollTicks()
{
    ScrollText line;
    line.resize(400, line.height());
    line.setText(QStringLiteral("Boiler pressure high"));
    // The inset is a third of the line's height.
    QVERIFY(line.textInset() > 0);
    QCOMPARE(line.textInset(), line.height() / 3);
    // The first 32 ticks keep the text still at the inset; at 50 ms a tick that is 1.6 seconds.
    for (int tick = 1; tick <= 32; ++tick) {
        line.timer_timeout();
        QCOMPARE(line.firstCopyX(), line.textInset());
    }
    // After the pause each tick moves the text 2 px left.
    line.timer_timeout();
    QCOMPARE(line.firstCopyX(), line.textInset() - 2);
    line.timer_timeout();
    QCOMPARE(line.firstCopyX(), line.textInset() - 4);
    // A new text starts over.
    line.setText(QStringLiteral("Valve open"));
    // A new text starts the pause again.
    line.timer_timeout();
    QCOMPARE(line.firstCopyX(), line.textInset());
    QVERIFY(line.scrollTimer()->isActive());
    QCOMPARE(line.scrollTimer()->interval(), 50);
    QCOMPARE(line.dataTimer()->interval(), 3000);
}

void TstLiveItems::scrollEmptyTextStandsStill()
{
    ScrollText line;
    line.resize(300, line.height());
    // With neither separator nor text the period is 0 px wide.
    line.setSeparator(QString());
    line.setText(QString());
    QCOMPARE(line.period().width(), 0);
    for (int tick = 0; tick < 40; ++tick)
        line.timer_timeout();
    // With a zero period the offset stays at -FadeWidth through every tick.
    QCOMPARE(line.offset(), -ScrollText::FadeWidth);
    QVERIFY(!line.renderFrame().isNull()); // paints, does not loop
}

void TstLiveItems::scrollGeometryClearsScrollBars()
{
    QGraphicsScene scene(0, 0, 3000, 3000);
    QGraphicsView view(&scene);
    view.resize(600, 400);
    // The line is a child of the view and is placed along its bottom edge.
    auto *line = new ScrollText(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QCoreApplication::processEvents();
    line->updateWidgetGeometry();
    const int v = view.verticalScrollBar()->width();
    const int h = view.horizontalScrollBar()->height();
    // With both bars on, the line sits above the horizontal bar and stops at the vertical one: its
    // y is 400 minus the bar height minus its own height.
    QCOMPARE(line->geometry(), QRect(0, 400 - h - line->height(), 600 - v, line->height()));

    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(500, 300); // the view's resize places the line
    // The resize event comes later, so the new place is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(
        line->geometry(), QRect(0, 300 - line->height(), 500, line->height()), testsupport::HangMs);
}

// ---- database value texts ----

void TstLiveItems::dbqLabel_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default label, no answer") << "Value is %.3f" << 0.0 << "Value is 0.000";
    QTest::newRow("average") << "Value is %.3f" << 15.0 << "Value is 15.000";
    // The value is read as milliseconds since the epoch and shown through the format in brackets.
    QTest::newRow("date and time") << "%dt(dd.MM.yyyy hh:mm)" << 1451606400000.0 << "01.01.2016 00:00";
    // Text outside %dt is dropped; this value is 46,800,000 ms, that is 13 h, after the one above.
    QTest::newRow("words dropped") << "Last: %dt(hh:mm)" << 1451653200000.0 << "13:00";
    // With no closing bracket the rest of the label is taken as the format.
    QTest::newRow("no closing bracket") << "%dt(yyyy" << 1451606400000.0 << "2016";
    QTest::newRow("negative time") << "%dt(yyyy)" << -5.0 << "1970";
    // Two conversions leave the label as written.
    QTest::newRow("two conversions stay") << "%f %f" << 1.0 << "%f %f";
}

void TstLiveItems::dbqLabel()
{
    QFETCH(QString, label);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(DbQueryTextItem::labelFor(label, value), expected);
}

void TstLiveItems::dbqAnswersByTransaction()
{
    Comm *comm = m_station->comm();
    DbQueryTextItemLoadData_t a, b;
    const auto aRoot = testsupport::itemPlace(0, 0, 200, 40, ITEM_DBQTEXT);
    a.rootData = aRoot.get();
    const auto bRoot = testsupport::itemPlace(0, 0, 200, 40, ITEM_DBQTEXT);
    b.rootData = bRoot.get();
    // Both items share the label and a 5-minute interval, which gives a 300,000 ms refresh timer.
    a.labelText = b.labelText = QStringLiteral("%.1f");
    a.updateInterval = b.updateInterval = 5;
    DbQueryTextItem first(nullptr, &a, comm), second(nullptr, &b, comm);
    // With no answer yet the label formats 0.
    QCOMPARE(first.displayText(), QStringLiteral("0.0"));
    QVERIFY(first.transactionNumber() != second.transactionNumber());
    QCOMPARE(first.refreshTimer()->interval(), 5 * 60000);
    // Answers go to the item whose transaction number they carry, in any order; the third answer
    // must not change the first item's text.
    emit comm->widgetValueUpdate(second.transactionNumber(), 2.5);
    emit comm->widgetValueUpdate(first.transactionNumber(), 1.5);
    emit comm->widgetValueUpdate(first.transactionNumber() + 1, 9.0);
    QCOMPARE(first.displayText(), QStringLiteral("1.5"));
    QCOMPARE(second.displayText(), QStringLiteral("2.5"));
}

void TstLiveItems::dbqZeroIntervalCountsAsMinute()
{
    DbQueryTextItemLoadData_t record;
    const auto recordRoot = testsupport::itemPlace(0, 0, 200, 40, ITEM_DBQTEXT);
    record.rootData = recordRoot.get();
    record.labelText = QStringLiteral("%.1f");
    record.updateInterval = 0;
    DbQueryTextItem::setMinuteMs(1000); // a busy machine still reaches the check below first
    DbQueryTextItem item(nullptr, &record, m_station->comm());
    DbQueryTextItem::setMinuteMs(60000);
    // Building the item made one request, and the zero interval became one minute, here set to
    // 1000 ms.
    QCOMPARE(item.requestCount(), 1);
    QCOMPARE(item.refreshTimer()->interval(), 1000);
    QCoreApplication::processEvents(); // a 0 ms timer would ask again here
    QCOMPARE(item.requestCount(), 1);
    // The second request comes when the 1000 ms timer fires.
    QTRY_COMPARE_WITH_TIMEOUT(item.requestCount(), 2, testsupport::HangMs);
}

void TstLiveItems::dbqBackground_data()
{
    QTest::addColumn<QString>("bgColor");
    QTest::addColumn<QString>("corner");
    // "-1" leaves the background unfilled, so both corners stay transparent; a colour fills the
    // whole item.
    QTest::newRow("none") << "-1"
                          << "0,0,0,0";
    QTest::newRow("green") << "#00ff00"
                           << "0,255,0,255";
}

void TstLiveItems::dbqBackground()
{
    QFETCH(QString, bgColor);
    QFETCH(QString, corner);
    DbQueryTextItemLoadData_t record;
    const auto recordRoot = testsupport::itemPlace(0, 0, 120, 40, ITEM_DBQTEXT);
    record.rootData = recordRoot.get();
    record.bgColor = bgColor;
    record.txtColor = QStringLiteral("#000000");
    record.labelText = QStringLiteral("%.0f");
    record.updateInterval = 1;
    // Built without a connection and painted with no style option or widget.
    DbQueryTextItem item(nullptr, &record, nullptr);
    QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        item.paint(&p, nullptr, nullptr);
    }
    QCOMPARE(rgbaText(image.pixel(0, 0)), corner);
    QCOMPARE(rgbaText(image.pixel(119, 39)), corner);
}

QTEST_MAIN(TstLiveItems)
#include "tst_liveitems.moc"
