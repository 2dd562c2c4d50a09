// Operator actions of component objects against the real plantserver (station
// fixture): clicks through the page's view write the set-point tag, and what
// was written is read back from the server; page and link requests leave
// through the page engine; alarms are acknowledged from the notice icon.
#include "alarmhandler.h"
#include "comm.h"
#include "coreapp.h"
#include "datacontainers.h"
#include "modalanswerer.h"
#include "noticeiconlabel.h"
#include "passwordstore.h"
#include "projectdata.h"
#include "projectsettings.h"
#include "scadaengine.h"
#include "scadaobject.h"
#include "scadascene.h"
#include "scadaview.h"
#include "scafileprocessor.h"
#include "stationfixture.h"
#include "stationwindowrecorder.h"
#include "tagstates.h"
#include "testsupport.h"
#include "valuesetdialog.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <functional>
#include <memory>

using namespace station;
using testsupport::StationFixture;

namespace {

const int SetpointTag = StationFixture::SetpointTag;

// Describes one object of a test page. The defaults give a SET action on the set-point tag with
// event type 0, no macro, no web link, no limits and no label tag. pageBytes copies each field
// into its load record.
struct ObjectSpec
{
    int action = ScadaObject::ActionSet;
    int eventType = 0;
    int target = SetpointTag;
    QString macro;
    int userConst1 = 0;
    bool weblinkActive = false;
    QString weblink;
    bool limitsActive = false;
    float low = 0;
    float high = 0;
    // Left at -1 for most objects; acknowledgeFromNoticeIcon binds it to the counter tag so the
    // engine's refresh can find that tag's alarm for the object.
    int labelTag = -1;
};

// Objects side by side, 60 px apart, in the order given.
QByteArray pageBytes(const QList<ObjectSpec> &specs)
{
    // Builds the page in memory, saves it as a .sca file and returns the file's bytes, so objects
    // are loaded through the same reader a stored page would use.
    ScaFileData page;
    page.sceneData.pageName = QStringLiteral("Actions");
    page.sceneData.pageID = 1;
    // Each object is 40 px wide and x steps by 60, leaving 20 px between objects. For example, the
    // third object starts at x = 10 + 60 + 60 = 130.
    int x = 10;
    for (const ObjectSpec &s : specs) {
        auto *o = new ScadaObjectLoadData_t;
        o->rootData = new RootScadaData;
        o->rootData->x = x;
        o->rootData->y = 10;
        o->rootData->w = 40;
        o->rootData->h = 40;
        o->rootData->zVal = 1000;
        o->rootData->itemType = ITEM_SCADAOBJECT;
        // The uid is taken from x, so the objects on one page get distinct ids: 10, 70, 130 and so
        // on.
        o->uid = x;
        o->eventAction = s.action;
        o->eventType = s.eventType;
        o->tagID_eventTarget = s.target;
        o->tagID_label = s.labelTag;
        o->macro = s.macro;
        o->userConst1 = s.userConst1;
        o->weblinkActive = s.weblinkActive;
        o->weblink = s.weblink;
        o->limitsActive = s.limitsActive;
        o->lowLimit = s.low;
        o->highLimit = s.high;
        page.objects << o;
        x += 60;
    }
    // The directory is removed when dir goes out of scope, so the file is read back before the
    // function returns.
    QTemporaryDir dir;
    const QString path = dir.path() + "/page.sca";
    const bool saved = ScaFileProcessor::saveFileData(&page, path);
    // The load records are made with new above and freed by hand once saving is done, rootData
    // before its owner.
    for (auto *r : qAsConst(page.objects)) {
        delete r->rootData;
        delete r;
    }
    // A failed save yields an empty byte array, which the Page constructor still hands to the
    // engine.
    return saved ? testsupport::readFile(path) : QByteArray();
}

// A page's scene, view and engine as the page store makes them, shown.
struct Page
{
    // The scene and view are declared before the engine, so the engine's initializer in the
    // constructor sees a live scene. They are also destroyed after it, in reverse declaration
    // order.
    std::unique_ptr<ScadaScene> scene = std::make_unique<ScadaScene>(nullptr, nullptr, nullptr);
    std::unique_ptr<ScadaView> view = std::make_unique<ScadaView>();
    std::unique_ptr<ScadaEngine> engine;
    std::unique_ptr<ScaFileData> data;

    Page(Comm *comm, const QList<ObjectSpec> &specs)
        : engine(std::make_unique<ScadaEngine>(scene.get(), comm))
    {
        // The view is attached and shown before loading, so object positions map to real viewport
        // points for the mouse helpers.
        view->setScadaScene(scene.get());
        view->resize(600, 200);
        view->show();
        QByteArray bytes = pageBytes(specs);
        // The parsed file data stays owned by the page for as long as the engine and its objects
        // exist.
        data.reset(engine->scadaengine_readFile(&bytes));
        // A 50 ms refresh lets the QTRY waits see state changes quickly. Tests that want to drive
        // the refresh by hand stop this timer.
        engine->setUpdateInterval(50);
        engine->scadaengine_createObjects();
    }
    ~Page()
    {
        // Objects are cleared and the engine is destroyed here, before the view and scene members
        // go.
        engine->clearAllObjects();
        engine.reset();
    }
    // Tests assume the engine lists objects in the order their specs were given.
    ScadaObject *object(int i) const { return engine->objects().at(i); }
    // The centre of the object's scene bounding rectangle, mapped to viewport coordinates, because
    // the helpers below send their mouse events to the viewport.
    QPoint where(int i) const { return view->mapFromScene(object(i)->sceneBoundingRect().center()); }
    void press(int i) { QTest::mousePress(view->viewport(), Qt::LeftButton, {}, where(i)); }
    void release(int i) { QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, where(i)); }
    void click(int i) { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where(i)); }
};

using testsupport::answerNextModal;

} // namespace

// One plantserver fixture serves every slot. The CoreApp session is kept between slots and rebuilt
// only when a different user must log in.
class TstObjectActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void valueDialogLimits();
    // Each row runs webLinks once, giving the link text and whether a request is expected.
    void webLinks_data();
    void webLinks();
    void pageAndEventGates();
    void operatorWrites();
    void setValueWritesTypedDouble();
    void deviceDownRefusesWrite();
    void acknowledgeFromNoticeIcon();
    void guestOnlyNavigates();

private:
    // Logs in as `user` and waits until the project is loaded.
    bool login(const QString &user, const QString &password);
    double setpoint();
    void writeSetpoint(double value);

    // cleanupTestCase resets the core, then the window, then the server, so nothing outlives the
    // server it talks to.
    std::unique_ptr<StationFixture> m_server;
    std::unique_ptr<testsupport::StationWindowRecorder> m_window;
    std::unique_ptr<CoreApp> m_core;
    // Remembers the logged-in user, so login can reuse the running session.
    QString m_user;
};

void TstObjectActions::initTestCase()
{
    REQUIRE_PG();
    m_server = std::make_unique<StationFixture>();
    // Adds a user with id 3 and the guest role next to the fixture's own users before the server
    // starts, for guestOnlyNavigates.
    m_server->users << StationFixture::User{3, QStringLiteral("guest"), QStringLiteral("guest-Secret-3"), -1, -1,
                                            USER_ROLE_GUEST};
    PasswordStore::setDisabled(true);
    QString why;
    // On failure, start fills why and the check reports it.
    QVERIFY2(m_server->start(&why), qPrintable(why));
}

void TstObjectActions::cleanupTestCase()
{
    m_core.reset();
    m_window.reset();
    m_server.reset();
}

// Runs after every slot.
void TstObjectActions::cleanup()
{
    // a failed check may leave a box or menu open
    while (QWidget *w = QApplication::activeModalWidget())
        w->close();
}

bool TstObjectActions::login(const QString &user, const QString &password)
{
    // Returns at once when the same user is logged in and the core is still in state 3. Any other
    // case rebuilds the core from fresh settings.
    if (m_core && m_core->appState() == 3 && m_user == user)
        return true;
    m_user = user;
    // The old core is destroyed before the settings change and before its window is replaced at
    // the next assignment.
    m_core.reset();
    ProjectSettings *settings = ProjectSettings::instance();
    settings->setServerIp(QString("%1:%2").arg(m_server->host()).arg(m_server->port()));
    settings->setUserName(user);
    settings->setUserPwd(password);
    settings->setProjectVersion(0);
    m_window = std::make_unique<testsupport::StationWindowRecorder>();
    m_core = std::make_unique<CoreApp>(m_window.get());
    CoreApp *core = m_core.get();
    // Loads the project information first; if that fails, it returns false without loading channel
    // and tag data.
    m_window->onLoadProject = [core] {
        if (!core->load_project_information(nullptr))
            return false;
        core->loadChTgData();
        return true;
    };
    // The state timer moves the core through its states. login reports whether state 3 is reached
    // within LongHangMs.
    core->startStateTimer();
    return QTest::qWaitFor([core] { return core->appState() == 3; }, testsupport::LongHangMs);
}

// The set-point as the station's table holds it; each read asks the server again.
double TstObjectActions::setpoint()
{
    QVariant value;
    m_core->commer()->bus_read_etiket_value(&value, SetpointTag);
    // A value that cannot be converted reads as 0.0.
    return value.toDouble();
}

void TstObjectActions::writeSetpoint(double value)
{
    QVariant v(value);
    m_core->commer()->bus_write_etiket_value(&v, SetpointTag);
}

void TstObjectActions::valueDialogLimits()
{
    // No server is needed here. An empty spin box keeps OK disabled. With limits 0 to 10, typing
    // 12 keeps it off, and 7.5 turns it on and is returned unchanged.
    ValueSetDialog dialog;
    dialog.show();
    QVERIFY(dialog.spinBox()->text().isEmpty());
    QVERIFY(!dialog.okEnabled());
    dialog.setLimits(0, 10);
    QTest::keyClicks(dialog.spinBox(), QStringLiteral("12"));
    QVERIFY(!dialog.okEnabled());
    dialog.spinBox()->clear();
    QTest::keyClicks(dialog.spinBox(), QStringLiteral("7.5"));
    QVERIFY(dialog.okEnabled());
    QCOMPARE(dialog.value(), 7.5);
}

void TstObjectActions::webLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("emitted");

    // The https, mailto and JSON report-filter rows are expected to be emitted. The file and
    // unknown-scheme rows are expected to be refused with one log line each.
    QTest::newRow("https") << "https://example.org/a" << true;
    QTest::newRow("mailto") << "mailto:op@example.org" << true;
    QTest::newRow("report filter") << R"({"tag": 3})" << true;
    QTest::newRow("file") << "file:///x.sh" << false;
    QTest::newRow("unknown scheme") << "foo:bar" << false;
}

void TstObjectActions::webLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, emitted);
    ObjectSpec spec;
    spec.action = ScadaObject::ActionGoLink;
    // With no target tag, the click involves only the link action.
    spec.target = -1;
    spec.weblinkActive = true;
    spec.weblink = link;
    // A null Comm runs the page with no server at all.
    Page page(nullptr, {spec});
    // With the timer stopped, the refresh runs only when the test calls scadaengine_updatescene
    // after the click, so the signal counts do not depend on timing.
    page.engine->updateTimer()->stop();
    QSignalSpy links(page.engine.get(), &ScadaEngine::request_weblink_open);
    // Collects log messages so that a refused link can be checked by its text.
    testsupport::LogCapture log;
    page.click(0);
    page.engine->scadaengine_updatescene();
    QCOMPARE(links.count(), emitted ? 1 : 0);
    if (emitted)
        QCOMPARE(links.at(0).at(0).toString(), link);
    else
        QCOMPARE(log.countContaining(QStringLiteral("Web link refused")), 1);
    // The menu's entry goes the same way.
    std::unique_ptr<QMenu> menu(page.object(0)->createPopupMenu());
    // The menu holds exactly one entry. Triggering it gives a second emission (count 2) for
    // accepted links and still none for refused ones.
    QCOMPARE(menu->actions().size(), 1);
    menu->actions().at(0)->trigger();
    page.engine->scadaengine_updatescene();
    QCOMPARE(links.count(), emitted ? 2 : 0);
}

void TstObjectActions::pageAndEventGates()
{
    // Object 0 has userConst1 set to 12. Its click is expected to request screen 15.
    ObjectSpec goPage;
    goPage.action = ScadaObject::ActionGoPage;
    goPage.target = -1;
    goPage.userConst1 = 12;
    ObjectSpec releaseLink; // event type 1, GOLINK, no target
    releaseLink.action = ScadaObject::ActionGoLink;
    releaseLink.eventType = 1;
    releaseLink.target = -1;
    releaseLink.weblinkActive = true;
    releaseLink.weblink = QStringLiteral("https://example.org/a");
    // A copy of goPage that differs only in event type 2.
    ObjectSpec keyPage = goPage; // event type 2
    keyPage.eventType = 2;
    Page page(nullptr, {goPage, releaseLink, keyPage});
    page.engine->updateTimer()->stop();
    QSignalSpy pages(page.engine.get(), &ScadaEngine::request_screen_change);
    QSignalSpy links(page.engine.get(), &ScadaEngine::request_weblink_open);

    page.click(0);
    page.engine->scadaengine_updatescene();
    QCOMPARE(pages.count(), 1);
    QCOMPARE(pages.at(0).at(0).toInt(), 15);

    // A press and release on the event-type-1 link and a click on the event-type-2 page object are
    // expected to produce no link request and no second page request.
    page.press(1);
    page.release(1);
    page.click(2);
    page.engine->scadaengine_updatescene();
    QCOMPARE(links.count(), 0);
    QCOMPARE(pages.count(), 1);
}

void TstObjectActions::operatorWrites()
{
    QVERIFY(login(m_server->userName(), m_server->password()));
    Comm *comm = m_core->commer();
    ObjectSpec set, clear, toggle, scaled;
    clear.action = ScadaObject::ActionClear;
    toggle.action = ScadaObject::ActionToggle;
    // The macro multiplies w0 by 100. A SET object writes 1, so the server should end up holding 1
    // × 100 = 100.
    scaled.macro = QStringLiteral("[w0 = w0 * 100][E]");
    Page page(comm, {set, clear, toggle, scaled});
    // Waits for the set-point's first state, so the objects have an input value before any click.
    QTRY_VERIFY_WITH_TIMEOUT(comm->stateReceived(SetpointTag), testsupport::HangMs);

    // Object 0 (SET) should give 1.0, object 1 (CLEAR) 0.0, and object 3 (the macro) 100.0.
    page.click(0);
    QTRY_COMPARE_WITH_TIMEOUT(setpoint(), 1.0, testsupport::HangMs);
    page.click(1);
    QTRY_COMPARE_WITH_TIMEOUT(setpoint(), 0.0, testsupport::HangMs);
    page.click(3);
    QTRY_COMPARE_WITH_TIMEOUT(setpoint(), 100.0, testsupport::HangMs);

    // TOGGLE writes the inverse of what the target holds on the last pass.
    writeSetpoint(5.0);
    // Waits until the toggle object has seen 5. Its click should then write 0; once it has seen 0,
    // the next click should write 1.
    QTRY_COMPARE_WITH_TIMEOUT(page.object(2)->inputValue(0), 5.0, testsupport::HangMs);
    page.click(2);
    QTRY_COMPARE_WITH_TIMEOUT(setpoint(), 0.0, testsupport::HangMs);
    QTRY_COMPARE_WITH_TIMEOUT(page.object(2)->inputValue(0), 0.0, testsupport::HangMs);
    page.click(2);
    QTRY_COMPARE_WITH_TIMEOUT(setpoint(), 1.0, testsupport::HangMs);
}

void TstObjectActions::setValueWritesTypedDouble()
{
    QVERIFY(login(m_server->userName(), m_server->password()));
    Comm *comm = m_core->commer();
    ObjectSpec typed; // no label: it writes all the same
    typed.action = ScadaObject::ActionLoadValue;
    Page page(comm, {typed});
    ScadaObject *object = page.object(0);
    // A load-value object is in value-set mode, and its popup offers only "Set value".
    QVERIFY(object->valueSetMode());
    std::unique_ptr<QMenu> menu(object->createPopupMenu());
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Set value"));

    bool okWasOn = false;
    // The handler runs when a modal opens during the trigger. Anything other than the value dialog
    // is closed. The value 1234567.5 checks that a large fractional number reaches the server as
    // the same double.
    answerNextModal([&](QWidget *w) {
        auto *dialog = qobject_cast<ValueSetDialog *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        QTest::keyClicks(dialog->spinBox(), QStringLiteral("1234567.5"));
        okWasOn = dialog->okEnabled();
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    menu->actions().at(0)->trigger();
    // Confirms the dialog accepted the typed value before OK was pressed.
    QVERIFY(okWasOn);
    QTRY_COMPARE_WITH_TIMEOUT(setpoint(), 1234567.5, testsupport::HangMs);
}

void TstObjectActions::deviceDownRefusesWrite()
{
    QVERIFY(login(m_server->userName(), m_server->password()));
    Comm *comm = m_core->commer();
    // A known value of 42 is set and confirmed first, so a write that should have been refused
    // would show as a change.
    writeSetpoint(42.0);
    QTRY_COMPARE_WITH_TIMEOUT(setpoint(), 42.0, testsupport::HangMs);
    ObjectSpec set;
    Page page(comm, {set});
    page.engine->updateTimer()->stop();
    // The last read finds the device connection down.
    testsupport::deliverTagStates(*comm, {testsupport::doubleState(SetpointTag, 42.0, true)});
    // The timer is stopped, so the object is updated by hand to take in the delivered state; it
    // must then report a negative state.
    page.object(0)->scadaobj_update();
    QVERIFY(page.object(0)->stateNegative());

    QString title, text;
    int buttons = 0;
    // Records the box's title, text and button count, then closes whatever opened so the click can
    // return.
    answerNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box) {
            title = box->windowTitle();
            text = box->text();
            buttons = box->buttons().size();
        }
        w->close();
    });
    // The click is expected to raise the error box instead of sending a write.
    page.click(0);
    QCOMPARE(title, QStringLiteral("Zentriplex Client"));
    QCOMPARE(text, QStringLiteral("Device connection error. Write failed.."));
    QCOMPARE(buttons, 1);
    // A state the server sends after the click shows what it holds: had the
    // write gone, it would have been applied first.
    QTRY_VERIFY_WITH_TIMEOUT(
        (setpoint(), qint32(comm->tagEntry(SetpointTag)->Type) >= 0), testsupport::HangMs);
    // Still 42, so the refused click sent nothing.
    QCOMPARE(setpoint(), 42.0);
}

void TstObjectActions::acknowledgeFromNoticeIcon()
{
    QVERIFY(login(m_server->userName(), m_server->password()));
    ObjectSpec counter;
    counter.labelTag = StationFixture::CounterTag;
    Page page(m_core->commer(), {counter});
    ScadaObject *object = page.object(0);
    const int alarmId = StationFixture::CounterAlarm;
    AlarmLog *alarm = nullptr;
    // Waits until the alarm handler lists the counter tag's alarm with the expected id and
    // currentState 1. After acknowledgment, the test expects 2.
    QTRY_VERIFY_WITH_TIMEOUT((alarm = AlarmHandler::instance()->isTagAlarmed(StationFixture::CounterTag))
            && alarm->alarm_id == alarmId && alarm->currentState == 1,
        testsupport::HangMs);
    // The engine's refresh finds the alarm of the bound tag.
    QTRY_VERIFY_WITH_TIMEOUT(
        object->getIsAlarmed() && object->getIsAlarmed()->alarm_id == alarmId, testsupport::HangMs);
    NoticeIconLabel *icon = object->noticeIcon();
    QTRY_VERIFY_WITH_TIMEOUT(icon && !icon->isHidden(), testsupport::HangMs);
    // The object paints the icon and passes it its clicks and tooltip.
    const QPoint at = page.view->mapFromScene(object->mapToScene(QRectF(icon->geometry()).center()));
    // The tooltip event is sent straight to the viewport at the icon's point, and the shown
    // tooltip must match the icon's own.
    QHelpEvent help(QEvent::ToolTip, at, page.view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(page.view->viewport(), &help);
    QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), icon->toolTip(), testsupport::HangMs);
    QVERIFY(QToolTip::text().contains(QStringLiteral("has occured")));

    bool menuSeen = false;
    QString entry;
    // Runs on a later event-loop turn. If the menu is not visible by then, it does nothing and the
    // menuSeen wait fails. Otherwise it reads the first entry, closes the menu and triggers that
    // entry on a further turn.
    QTimer::singleShot(0, [&] {
        QMenu *menu = icon->menu();
        if (!menu->isVisible())
            return;
        menuSeen = true;
        entry = menu->actions().value(0) ? menu->actions().at(0)->text() : QString();
        menu->close();
        QTimer::singleShot(0, menu->actions().at(0), &QAction::trigger);
    });
    // Fills the acknowledgment dialog's message field, found by object name, and presses OK.
    answerNextModal([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("lineEdit_ackMessage")->setText("valve checked");
        dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    QTest::mousePress(page.view->viewport(), Qt::RightButton, {}, at);
    QTRY_VERIFY_WITH_TIMEOUT(menuSeen, testsupport::HangMs);
    QCOMPARE(entry, QStringLiteral("Acknowledge the alarm"));
    // The icon carries the id of the alarm it shows.
    QCOMPARE(icon->alarmId(), alarmId);
    QTRY_VERIFY_WITH_TIMEOUT((alarm = AlarmHandler::instance()->isTagAlarmed(StationFixture::CounterTag))
            && alarm->currentState == 2,
        testsupport::HangMs);

    // Acknowledged: a right click shows no menu.
    QTRY_VERIFY_WITH_TIMEOUT(
        object->getIsAlarmed() && object->getIsAlarmed()->currentState == 2, testsupport::HangMs);
    // After currentState reaches 2, a right press must leave the menu hidden.
    QTest::mousePress(page.view->viewport(), Qt::RightButton, {}, at);
    QVERIFY(!icon->menu()->isVisible());
}

void TstObjectActions::guestOnlyNavigates()
{
    QVERIFY(login(QStringLiteral("guest"), QStringLiteral("guest-Secret-3")));
    Comm *comm = m_core->commer();
    // Checks that the guest role bit is set for this session.
    QCOMPARE(comm->getRoles() & USER_ROLE_GUEST, int(USER_ROLE_GUEST));
    // setpoint() is called for its request to the server; the wait then checks that a state has
    // arrived.
    QTRY_VERIFY_WITH_TIMEOUT((setpoint(), comm->stateReceived(SetpointTag)), testsupport::HangMs);
    const double before = setpoint();
    ObjectSpec set, clear, toggle, typed, goPage, link;
    clear.action = ScadaObject::ActionClear;
    toggle.action = ScadaObject::ActionToggle;
    typed.action = ScadaObject::ActionLoadValue;
    goPage.action = ScadaObject::ActionGoPage;
    goPage.userConst1 = 12;
    link.action = ScadaObject::ActionGoLink;
    link.weblinkActive = true;
    link.weblink = QStringLiteral("https://example.org/a");
    Page page(comm, {set, clear, toggle, typed, goPage, link});
    // The timer is stopped so that page and link requests are emitted only by the explicit
    // refreshes below.
    page.engine->updateTimer()->stop();
    QSignalSpy pages(page.engine.get(), &ScadaEngine::request_screen_change);
    QSignalSpy links(page.engine.get(), &ScadaEngine::request_weblink_open);

    // For a guest, the load-value object offers no menu entries.
    std::unique_ptr<QMenu> menu(page.object(3)->createPopupMenu());
    QVERIFY(menu->isEmpty());
    // Clicks on the SET, CLEAR and TOGGLE objects, none of which should reach the server.
    for (int i = 0; i < 3; ++i)
        page.click(i);
    page.click(4);
    page.engine->scadaengine_updatescene();
    page.click(5);
    page.engine->scadaengine_updatescene();
    // Navigation still works: one page request and one link request.
    QCOMPARE(pages.count(), 1);
    QCOMPARE(links.count(), 1);
    // Nothing was sent: once a marker of our own is overwritten by a state
    // asked for after the clicks, the server still holds the old value.
    testsupport::deliverTagStates(*comm, {testsupport::doubleState(SetpointTag, -999.0)});
    // The -999 marker is replaced by a state fetched from the server, which must equal the value
    // read before the clicks.
    QTRY_VERIFY_WITH_TIMEOUT(setpoint() != -999.0, testsupport::HangMs);
    QCOMPARE(setpoint(), before);
}

int main(int argc, char *argv[])
{
    // QApplication is needed because the tests show views, dialogs and menus.
    QApplication app(argc, argv);
    TstObjectActions tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_objectactions.moc"
