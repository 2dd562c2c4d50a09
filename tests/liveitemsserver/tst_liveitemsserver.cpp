// Schedule items and database value texts on a station logged into the real
// plantserver: an operator's confirmed schedule words reach the tags and come
// back, a guest's do not; database texts show what the server computes from
// log rows seeded with SQL, each item its own answer.
#include "comm.h"
#include "coreapp.h"
#include "datacontainers.h"
#include "dbquerytextitem.h"
#include "pageitems.h"
#include "passwordstore.h"
#include "scadascene.h"
#include "scheduleitem.h"
#include "scheduleitemdialog.h"
#include "scheduleitemline.h"
#include "stationfixture.h"
#include "stationwindowrecorder.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QGraphicsView>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace station;
using testsupport::StationFixture;

namespace {

// The server logs this tag only through the rows this test inserts, so the first database text can
// only show a result computed from those two rows.
const int AverageTag = 900; // log rows only: no tag, nothing else logs it
// No last-change row exists for this tag, so the second text shows whatever the server answers for
// a tag that never changed; the test expects that to be 01.01.2016 00:00.
const int NeverChangedTag = 901; // no last-change row

// Answers the schedule dialog once it is up: fills its lines, then confirms.
void answerScheduleDialog(std::function<void(ScheduleItemDialog *)> fill, bool *seen)
{
    // The poll timer has no parent and is released by its own deleteLater once a schedule dialog
    // is found. Until then it fires every 20 ms, including while the mouse click in clickSchedule
    // is still inside the dialog.
    auto *poll = new QTimer;
    // fill is captured by value because the timer outlives this call. seen points at the caller's
    // flag, which stays alive until the caller's click returns.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, fill, seen] {
        auto *dialog = qobject_cast<ScheduleItemDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The deletion is deferred, so the timer object and its captures stay valid for the rest
        // of this handler.
        poll->deleteLater();
        *seen = true;
        fill(dialog);
        // Pressing Ok confirms the dialog. That is what lets the schedule item send its words;
        // closing the dialog any other way would not.
        dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    poll->start(20);
}

} // namespace

// All cases share one server fixture, started once in initTestCase and stopped in cleanupTestCase.
// Each case builds its own logged-in stations.
class TstLiveItemsServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void scheduleWordsWrittenByOperatorOnly();
    void databaseTextsShowTheirOwnAnswers();

private:
    std::unique_ptr<CoreApp> station(const StationFixture::User &user);
    unsigned long word(Comm *comm, int id);
    void clickSchedule(Comm *comm, std::function<void(ScheduleItemDialog *)> fill, int *lines);

    std::unique_ptr<StationFixture> m_server;
    // Each CoreApp built by station() is given this recorder as its window.
    testsupport::StationWindowRecorder m_window;
};

void TstLiveItemsServer::initTestCase()
{
    REQUIRE_PG();
    m_server.reset(new StationFixture); // sets HOME: before anything reads settings
    PasswordStore::setDisabled(true);
    // The guest becomes the third user, so users.at(2) in the schedule test refers to it, while
    // users.at(0) is the operator.
    m_server->users.append(
        { 3, QStringLiteral("guest"), QStringLiteral("guest-Secret-3"), -1, -1, USER_ROLE_GUEST });
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
}

void TstLiveItemsServer::cleanupTestCase()
{
    if (m_server)
        m_server->stop();
}

// Connects a new station to the fixture's host and port, waits for Accepted, then logs in and
// waits for Authenticated. If the connection is never accepted, no login is sent. Callers
// therefore check conState themselves rather than trusting the returned core.
std::unique_ptr<CoreApp> TstLiveItemsServer::station(const StationFixture::User &user)
{
    auto core = std::make_unique<CoreApp>(&m_window);
    Comm *comm = core->commer();
    comm->connectToHost(m_server->port(), m_server->host());
    if (QTest::qWaitFor([&] { return comm->conState() == Comm::Accepted; }, testsupport::HangMs)) {
        comm->authRequest(user.name, user.password);
        QTest::qWaitFor([&] { return comm->conState() == Comm::Authenticated; }, testsupport::HangMs);
    }
    return core;
}

// Reads the station's own copy of the tag and converts it with toUInt. A variant that cannot
// convert gives 0.
unsigned long TstLiveItemsServer::word(Comm *comm, int id)
{
    QVariant value;
    comm->bus_read_etiket_value(&value, static_cast<unsigned long>(id));
    return value.toUInt();
}

// Builds a scheduler item bound to both schedule tags, shows it in a view and clicks its middle:
// the item sits at 40,40 with size 120, so the centre is 100,100. The dialog answerer is armed
// before the click. The number of dialog lines is written to lines from inside the dialog.
void TstLiveItemsServer::clickSchedule(Comm *comm, std::function<void(ScheduleItemDialog *)> fill, int *lines)
{
    ScheduleItemLoadData_t record;
    const auto recordRoot = testsupport::itemPlace(40, 40, 120, 120, ITEM_SCHEDULER);
    record.rootData = recordRoot.get();
    record.scheduleTags = { StationFixture::ScheduleTag, StationFixture::Schedule2Tag };
    ScadaScene scene(nullptr, nullptr, nullptr); // its items go before their records
    auto *item = new ScheduleItem(&scene, &record); // the scene's
    item->setPos(40, 40);
    item->setCommInterface(comm);
    scene.addItem(item);
    QGraphicsView view(&scene);
    view.setSceneRect(0, 0, 400, 300);
    view.resize(420, 320);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    bool seen = false;
    answerScheduleDialog(
        [&](ScheduleItemDialog *dialog) {
            *lines = dialog->lines().size();
            fill(dialog);
        },
        &seen);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(QPointF(100, 100)));
    // seen stays false if no modal schedule dialog came up while the click was handled.
    QVERIFY(seen);
}

void TstLiveItemsServer::scheduleWordsWrittenByOperatorOnly()
{
    std::unique_ptr<CoreApp> op = station(m_server->users.at(0));
    Comm *comm = op->commer();
    QCOMPARE(comm->conState(), uint(Comm::Authenticated));
    // This loop waits until every one of the three tags has a value from the server. Later reads
    // then compare server data, not the not-yet-received state.
    for (int id : { int(StationFixture::ScheduleTag), int(StationFixture::Schedule2Tag),
             int(StationFixture::SetpointTag) }) {
        QVariant value;
        QTRY_VERIFY_WITH_TIMEOUT(
            comm->bus_read_etiket_value(&value, ulong(id)) != Comm::NotYetReceived, testsupport::HangMs);
    }
    // The schedule word starts at 0, so the value expected after the dialog can only come from
    // this test's write.
    QCOMPARE(word(comm, StationFixture::ScheduleTag), 0ul);

    // Weekly Monday and Sunday 08:30-17:45, and 01.03.2024-31.12.2024.
    int lines = 0;
    clickSchedule(
        comm,
        [](ScheduleItemDialog *dialog) {
            ScheduleItemLine *weekly = dialog->lines().at(0);
            weekly->checkBox_active->setChecked(true);
            weekly->comboBox_type->setCurrentIndex(0);
            weekly->days[0]->setChecked(true);
            weekly->days[6]->setChecked(true);
            weekly->timeEdit_startTime->setTime(QTime(8, 30));
            weekly->timeEdit_endTime->setTime(QTime(17, 45));
            ScheduleItemLine *dates = dialog->lines().at(1);
            dates->checkBox_active->setChecked(true);
            dates->comboBox_type->setCurrentIndex(1);
            dates->dateEdit_startDate->setDate(QDate(2024, 3, 1));
            dates->dateEdit_endDate->setDate(QDate(2024, 12, 31));
        },
        &lines);
    // The dialog shows two lines, matching the two tags in record.scheduleTags.
    QCOMPARE(lines, 2);
    // These are the words the server holds after the two lines are confirmed. Both tags must come
    // back with them, not just be sent.
    QTRY_COMPARE_WITH_TIMEOUT(word(comm, StationFixture::ScheduleTag), 3056541957ul, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(word(comm, StationFixture::Schedule2Tag), 1665057158ul, testsupport::HangMs);

    // A guest sees the words and may confirm, but nothing goes to the server.
    std::unique_ptr<CoreApp> guest = station(m_server->users.at(2));
    Comm *guestComm = guest->commer();
    QCOMPARE(guestComm->conState(), uint(Comm::Authenticated));
    // The guest already sees the operator's word before it clicks, so the unchanged word at the
    // end of the test is not a stale read.
    QTRY_COMPARE_WITH_TIMEOUT(
        word(guestComm, StationFixture::ScheduleTag), 3056541957ul, testsupport::HangMs);
    clickSchedule(
        guestComm,
        [](ScheduleItemDialog *dialog) { dialog->lines().at(0)->checkBox_active->setChecked(false); },
        &lines);
    // The operator's own write after it comes back first; by then a guest
    // write would have been refused on the server's console.
    QVariant setpoint(12.5);
    comm->bus_write_etiket_value(&setpoint, StationFixture::SetpointTag);
    QVariant value;
    // The comma expression refreshes value before it is compared, so each retry reads the tag
    // again.
    QTRY_COMPARE_WITH_TIMEOUT(
        (comm->bus_read_etiket_value(&value, StationFixture::SetpointTag), value.toDouble()), 12.5,
        testsupport::HangMs);
    // The denial text is matched literally, including its two spaces. Its absence, together with
    // the unchanged word below, shows that no guest write reached the server.
    QVERIFY2(
        !m_server->console().contains(QStringLiteral("DENIED  from guest")), qPrintable(m_server->console()));
    QCOMPARE(word(comm, StationFixture::ScheduleTag), 3056541957ul);
}

void TstLiveItemsServer::databaseTextsShowTheirOwnAnswers()
{
    // The two rows are logged 60 s and 30 s before now, with values 10 and 20. Their mean is 15,
    // which the %.3f label shows as 15.000.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(m_server->database().exec(QStringLiteral(
        "INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (%1, 10, %2), (%1, 20, %3)")
                                          .arg(AverageTag)
                                          .arg(now - 60000)
                                          .arg(now - 30000)));
    std::unique_ptr<CoreApp> op = station(m_server->users.at(0));
    Comm *comm = op->commer();
    QCOMPARE(comm->conState(), uint(Comm::Authenticated));

    DbQueryTextItemLoadData_t average, changed;
    const auto averageRoot = testsupport::itemPlace(10, 10, 200, 40, ITEM_DBQTEXT);
    average.rootData = averageRoot.get();
    average.labelText = QStringLiteral("Value is %.3f");
    average.reportType = 0;
    average.reportUnit = 2;
    average.timeFactor = 30;
    average.reportTag = AverageTag;
    average.updateInterval = 5;
    const auto changedRoot = testsupport::itemPlace(10, 60, 200, 40, ITEM_DBQTEXT);
    changed.rootData = changedRoot.get();
    changed.labelText = QStringLiteral("%dt(dd.MM.yyyy hh:mm)");
    changed.reportType = 2;
    changed.reportTag = NeverChangedTag;
    changed.updateInterval = 5;
    ScadaScene scene(nullptr, nullptr, nullptr); // its items go before their records
    auto *first = new DbQueryTextItem(&scene, &average, comm);
    auto *second = new DbQueryTextItem(&scene, &changed, comm);
    scene.addItem(first);
    scene.addItem(second);
    // Before any answer arrives, the label is formatted with 0.
    QCOMPARE(first->displayText(), QStringLiteral("Value is 0.000"));
    QTRY_COMPARE_WITH_TIMEOUT(first->displayText(), QStringLiteral("Value is 15.000"), testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(second->displayText(), QStringLiteral("01.01.2016 00:00"), testsupport::HangMs);
    // Each answer went to its own item only.
    QCOMPARE(first->displayText(), QStringLiteral("Value is 15.000"));
}

QTEST_MAIN(TstLiveItemsServer)
#include "tst_liveitemsserver.moc"
