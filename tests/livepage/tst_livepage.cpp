// A live page against the real plantserver: the page store builds the shown
// page's scene, view and engine, the engine creates a text and a component
// object bound to the macro counter, and its refresh alone keeps the counter
// coming from the server. Under Xvfb it saves a picture of the page.
#include "comm.h"
#include "coreapp.h"
#include "datacontainers.h"
#include "mainwindow.h"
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

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace station;
using testsupport::StationFixture;

namespace {

const int OverviewPage = 9;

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
    }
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
    QTRY_VERIFY_WITH_TIMEOUT(store->currentTabWindow() && store->currentTabWindow()->pageID == OverviewPage, 60000);
    ScadaEngine *engine = store->currentTabWindow()->engine;
    QVERIFY(engine);
    QTRY_VERIFY_WITH_TIMEOUT(engine->objects().size() == 1, 10000);
    QCOMPARE(engine->textItems().size(), 1);
    QCOMPARE(engine->textItems().at(0)->toPlainText(), QStringLiteral("Boiler house"));
    QVERIFY(engine->updateTimer()->isActive());
    ScadaObject *object = engine->objects().at(0);
    QCOMPARE(object->pos(), QPointF(60, 120));

    Comm *comm = m_window->core()->commer();
    const pEtiketItem_t *entry = comm->tagEntry(StationFixture::CounterTag);
    QVERIFY(entry);
    QTRY_VERIFY_WITH_TIMEOUT(entry->RxCount != Comm::NotYetReceived, 15000);
    const QByteArray first = valueBytes(entry);
    // The macro driver counts once a cycle; the page's refresh keeps asking.
    QTRY_VERIFY_WITH_TIMEOUT(valueBytes(entry) != first, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(object->inputValue(ScadaObject::LabelSlot) > 0, 5000);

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

QTEST_MAIN(TstLivePage)
#include "tst_livepage.moc"
