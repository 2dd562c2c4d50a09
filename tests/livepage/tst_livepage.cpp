// A live page against the real plantserver: the page store builds the shown
// page's scene, view and engine, the engine creates a text and a component
// object bound to the macro counter, and its refresh alone keeps the counter
// coming from the server. Components only the server has are fetched once;
// the counter's alarm shows on its object. Under Xvfb it saves a picture of
// the page.
#include "alarmhandler.h"
#include "comm.h"
#include "componentfileprocessor.h"
#include "coreapp.h"
#include "imagedata.h"
#include "scadacomponentdata.h"
#include "datacontainers.h"
#include "mainwindow.h"
#include "noticeiconlabel.h"
#include "pagestore.h"
#include "passwordstore.h"
#include "projectdata.h"
#include "scadaengine.h"
#include "scadaobject.h"
#include "scadapagedata.h"
#include "stationfixture.h"
#include "testsupport.h"
#include "textitem.h"
#include "ui_mainwindow.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace station;
using testsupport::StationFixture;

namespace {

const int OverviewPage = 9;
const int PumpsPage = 5;
const int LargePage = 13;
const int LargeObjects = 5000;
// Components in the server's project only; the station asks for them.
const QString FetchedUid = QStringLiteral("fetched");
const QString BlankUid = QStringLiteral("pump \u015f 1");
// Uids that could name a folder on the server: never asked for.
const QStringList RefusedUids = {QStringLiteral("a/b"), QStringLiteral("x\\y"), QStringLiteral("..")};

RootScadaData *place(int x, int y, int w, int h, ScadaItemType type)
{
    auto *r = new RootScadaData;
    r->x = x;
    r->y = y;
    r->w = w;
    r->h = h;
    r->zVal = 1000;
    r->itemType = type;
    return r;
}

void overviewItems(ScaFileData &page)
{
    auto *text = new TextItemLoadData_t;
    text->rootData = place(40, 30, 300, 40, ITEM_TEXT);
    text->itemText = QStringLiteral("Boiler house");
    text->txtColor = QStringLiteral("#102040");
    text->bgColor = QStringLiteral("#ffe080");
    text->drawPaper = true;
    text->txtPixelSize = 28;
    text->isBold = true;
    page.textItems << text;

    auto *counter = new ScadaObjectLoadData_t;
    counter->rootData = place(60, 120, 64, 64, ITEM_SCADAOBJECT);
    counter->uid = 1;
    counter->tagID_label = StationFixture::CounterTag;
    page.objects << counter;
}

void pumpsItems(ScaFileData &page)
{
    QStringList uids;
    for (int i = 0; i < 10; ++i)
        uids << FetchedUid;
    uids << BlankUid << RefusedUids;
    for (int i = 0; i < uids.size(); ++i) {
        auto *o = new ScadaObjectLoadData_t;
        o->rootData = place(20 + 70 * (i % 7), 20 + 90 * (i / 7), 64, 80, ITEM_SCADAOBJECT);
        o->uid = 100 + i;
        o->componentUid = uids.at(i);
        page.objects << o;
    }
}

// 100 x 50 objects of 20 x 20, image and label bound to the counter, whose
// alarm gives every object its notice icon.
void largeItems(ScaFileData &page)
{
    for (int i = 0; i < LargeObjects; ++i) {
        auto *o = new ScadaObjectLoadData_t;
        o->rootData = place(22 * (i % 100), 22 * (i / 100), 20, 20, ITEM_SCADAOBJECT);
        o->uid = 1000 + i;
        o->componentUid = FetchedUid;
        o->tagID_image = StationFixture::CounterTag;
        o->tagID_label = StationFixture::CounterTag;
        o->labelText = QStringLiteral("%.0f");
        page.objects << o;
    }
}

bool writeServerComponent(const QString &path, const QString &uid)
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    auto *image = new ImageData(png);
    image->suffix = QStringLiteral("png");
    ScadaComponentData component;
    component.setName(uid);
    component.setUid(uid);
    component.setImages({image});
    return QDir().mkpath(QFileInfo(path).absolutePath()) && ComponentFileProcessor::saveFileData(&component, path, false);
}

// The names of the files the station asks the server for, read from its
// slots as each request leaves (the station logs every request it sends).
Comm *g_comm = nullptr;
QStringList g_requested;
QtMessageHandler g_previous = nullptr;

void recordRequests(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (g_comm && text.startsWith(QLatin1String("File Request Send")) && !g_comm->fileSlots.isEmpty())
        g_requested << g_comm->fileSlots.last().fileName;
    g_previous(type, context, text);
}

QByteArray valueBytes(const pEtiketItem_t *entry)
{
    return entry ? QByteArray(reinterpret_cast<const char *>(entry->buffer), 8) : QByteArray();
}

} // namespace

class TstLivePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageRefreshesFromServer();
    void componentsAreFetchedOnce();
    void alarmNoticeOnTheObject();
    void largePageComesUpLive();

private:
    std::unique_ptr<StationFixture> m_server;
    std::unique_ptr<MainWindow> m_window;
};

void TstLivePage::initTestCase()
{
    REQUIRE_PG();
    // sets HOME and XDG_CONFIG_HOME: before anything reads settings
    m_server.reset(new StationFixture);
    PasswordStore::setDisabled(true);
    // No page lists the counter: only the object on the shown page asks for it.
    for (StationFixture::Page &page : m_server->pages) {
        page.tagIds.removeAll(StationFixture::CounterTag);
        if (page.id == OverviewPage)
            page.items = overviewItems;
        if (page.id == PumpsPage)
            page.items = pumpsItems;
    }
    m_server->pages.append({LargePage, QStringLiteral("Large"), QStringLiteral("pages/large.sca"), QString(), 0, 0, 0,
                            {StationFixture::CounterTag}, largeItems});
    const QString components = m_server->serverFolder() + QStringLiteral("/components/");
    QVERIFY(writeServerComponent(components + "fetched.comx", FetchedUid));
    QVERIFY(writeServerComponent(components + QStringLiteral("pump \u015f.comx"), BlankUid));
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
}

void TstLivePage::cleanupTestCase()
{
    m_window.reset();
    if (m_server)
        m_server->stop();
}

void TstLivePage::pageRefreshesFromServer()
{
    m_window.reset(new MainWindow(nullptr, {QStringLiteral("stationview")}));
    m_window->resize(1100, 700);
    m_window->show();
    Ui::MainWindow *ui = m_window->ui;
    ui->lineEdit_userName->setText(m_server->userName());
    ui->lineEdit_password->setText(m_server->password());
    ui->lineEdit_address->setText(QStringLiteral("%1:%2").arg(m_server->host()).arg(m_server->port()));
    ui->pushButton_login->click();

    // The first tab's page file arrives and its items are built.
    PageStore *store = m_window->pageStore();
    QTRY_VERIFY_WITH_TIMEOUT(store->currentTabWindow() && store->currentTabWindow()->pageID == OverviewPage,
        testsupport::LongHangMs);
    ScadaEngine *engine = store->currentTabWindow()->engine;
    QVERIFY(engine);
    QTRY_VERIFY_WITH_TIMEOUT(engine->objects().size() == 1, testsupport::HangMs);
    QCOMPARE(engine->textItems().size(), 1);
    QCOMPARE(engine->textItems().at(0)->toPlainText(), QStringLiteral("Boiler house"));
    QVERIFY(engine->updateTimer()->isActive());
    ScadaObject *object = engine->objects().at(0);
    QCOMPARE(object->pos(), QPointF(60, 120));

    Comm *comm = m_window->core()->commer();
    const pEtiketItem_t *entry = comm->tagEntry(StationFixture::CounterTag);
    QVERIFY(entry);
    QTRY_VERIFY_WITH_TIMEOUT(entry->RxCount != Comm::NotYetReceived, testsupport::HangMs);
    const QByteArray first = valueBytes(entry);
    // The macro driver counts once a cycle; the page's refresh keeps asking.
    QTRY_VERIFY_WITH_TIMEOUT(valueBytes(entry) != first, testsupport::HangMs);
    QTRY_VERIFY_WITH_TIMEOUT(object->inputValue(ScadaObject::LabelSlot) > 0, testsupport::HangMs);

    // The engine's pass is what asks: with its timer held and the pending
    // ids sent, the counter is asked for again only by the next pass.
    engine->updateTimer()->stop();
    comm->comm_manager_check();
    QVERIFY(!comm->pendingIds().contains(StationFixture::CounterTag));
    engine->scadaengine_updatescene();
    QVERIFY(comm->pendingIds().contains(StationFixture::CounterTag));
    engine->updateTimer()->start();

    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QCoreApplication::processEvents();
        const QString dir = QStringLiteral(SCREENSHOT_DIR);
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(m_window->grab().toImage().save(dir + QStringLiteral("/livepage_overview.png")));
    }
}

void TstLivePage::componentsAreFetchedOnce()
{
    QVERIFY(m_window);
    PageStore *store = m_window->pageStore();
    for (int i = 0; i < RefusedUids.size(); ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Component not requested"));
    g_comm = m_window->core()->commer();
    g_previous = qInstallMessageHandler(recordRequests);
    struct Restore
    {
        ~Restore()
        {
            qInstallMessageHandler(g_previous);
            g_comm = nullptr;
        }
    } restore;
    store->onRequest_change_screen(PumpsPage + 3);
    QTRY_VERIFY_WITH_TIMEOUT(
        store->currentTabWindow() && store->currentTabWindow()->pageID == PumpsPage, testsupport::HangMs);
    ScadaEngine *engine = store->currentTabWindow()->engine;
    QTRY_COMPARE_WITH_TIMEOUT(engine->objects().size(), 14, testsupport::HangMs);
    const QList<ScadaObject *> objects = engine->objects();
    // Pending: a small box with the downloading animation.
    for (ScadaObject *object : objects) {
        if (object->objectAddSuccesful())
            continue;
        QVERIFY(object->boundingRect().width() <= 50 && object->boundingRect().height() <= 50);
        QVERIFY(object->findChild<QMovie *>());
    }
    // Within one poll of the file's arrival every object shows it.
    for (int i = 0; i < 11; ++i)
        QTRY_VERIFY_WITH_TIMEOUT(objects.at(i)->objectAddSuccesful(), testsupport::HangMs);
    for (int i = 0; i < 11; ++i)
        QCOMPARE(objects.at(i)->boundingRect(), QRectF(0, 0, 64, 80));
    // One request for the ten objects; the refused uids sent none.
    QCOMPARE(g_requested.filter(QStringLiteral("req_comx_file_")),
             QStringList({QStringLiteral("req_comx_file_") + FetchedUid, QStringLiteral("req_comx_file_") + BlankUid}));
    for (int i = 11; i < objects.size(); ++i) {
        QVERIFY(!objects.at(i)->objectAddSuccesful());
        QCOMPARE(objects.at(i)->boundingRect(), QRectF(0, 0, 50, 50));
    }
    store->onRequest_change_screen(OverviewPage + 3);
}

void TstLivePage::alarmNoticeOnTheObject()
{
    QVERIFY(m_window);
    PageStore *store = m_window->pageStore();
    QTRY_VERIFY_WITH_TIMEOUT(
        store->currentTabWindow() && store->currentTabWindow()->pageID == OverviewPage, testsupport::HangMs);
    ScadaObject *object = store->currentTabWindow()->engine->objects().at(0);
    // The counter's alarm (Counter > 0) is active from the first cycle on.
    // The icon is made with the object's first alarm.
    const auto shows = [object](const QString &icon) {
        return object->noticeIcon() && !object->noticeIcon()->isHidden() && object->noticeIcon()->pixmap()
            && object->noticeIcon()->pixmap()->toImage() == QPixmap(icon).toImage();
    };
    QTRY_VERIFY_WITH_TIMEOUT(shows(QStringLiteral(":/images/alarm2.png")), testsupport::HangMs);
    const QString tip = object->noticeIcon()->toolTip();
    QVERIFY2(tip.contains(QStringLiteral("Alarm Process / Counter running has occured.")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral(" greater than 0")), qPrintable(tip));
    QVERIFY(!object->noticeIcon()->testAttribute(Qt::WA_TransparentForMouseEvents));

    AlarmHandler::instance()->setAlarmAckowledged(StationFixture::CounterAlarm, QStringLiteral("seen"));
    QTRY_VERIFY_WITH_TIMEOUT(shows(QStringLiteral(":/images/imageNotFound.png")), testsupport::HangMs);
}

// A page of thousands of objects comes up, asks for its tags and then follows
// them. Each object once had a window of its own: such a page showed the
// loading animation for half a minute. How soon it comes up is a benchmark's
// (bench_pagecreate); the time is only logged here, and what made it slow is
// checked instead: no object embeds a widget.
static qint64 g_creationStarted = -1;
static QElapsedTimer g_clock;

static void recordCreation(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (g_creationStarted < 0 && text.contains(QLatin1String("scadaengine_createObjects starts.")))
        g_creationStarted = g_clock.elapsed();
    g_previous(type, context, text);
}

void TstLivePage::largePageComesUpLive()
{
    QVERIFY(m_window);
    PageStore *store = m_window->pageStore();
    QLoggingCategory::setFilterRules(QStringLiteral("station.pageengine.debug=true"));
    g_previous = qInstallMessageHandler(recordCreation);
    struct Restore
    {
        ~Restore()
        {
            qInstallMessageHandler(g_previous);
            QLoggingCategory::setFilterRules(QString());
        }
    } restore;
    g_creationStarted = -1;
    g_clock.start();
    store->onRequest_change_screen(LargePage + 3);
    // Wall time, not QTRY's count of rounds: creation runs inside a round.
    const auto firstPass = [store] {
        const pWindowListItem_t *w = store->currentTabWindow();
        return w && w->pageID == LargePage && w->engine && w->engine->objects().size() == LargeObjects
            && w->engine->updateTimer()->isActive();
    };
    while (!firstPass() && g_clock.elapsed() < testsupport::LongHangMs)
        QTest::qWait(20);
    const qint64 passed = g_clock.elapsed();
    QVERIFY2(firstPass(), "the page never came up");
    QVERIFY(g_creationStarted >= 0);
    const qint64 took = passed - g_creationStarted;
    // a figure for the log only: the speed goal is bench_pagecreate's
    qInfo("%d objects: file after %lld ms, first refresh %lld ms after creation started", LargeObjects,
        g_creationStarted, took);
    int embedded = 0;
    for (ScadaObject *object : store->currentTabWindow()->engine->objects())
        embedded += object->widget() != nullptr;
    QCOMPARE(embedded, 0);

    // live: the last object's label follows the counter
    ScadaObject *last = store->currentTabWindow()->engine->objects().last();
    QTRY_VERIFY_WITH_TIMEOUT(!last->notReady(), testsupport::HangMs);
    const QString shown = last->labelText();
    QTRY_VERIFY_WITH_TIMEOUT(last->labelText() != shown, testsupport::HangMs);
    store->onRequest_change_screen(OverviewPage + 3);
}

QTEST_MAIN(TstLivePage)
#include "tst_livepage.moc"
