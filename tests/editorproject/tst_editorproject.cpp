// The page editor in the IDE host on the project folder a plant server runs:
// a page made with the new-page wizard opens at once, joins the project's
// page list and order with a free id and the project's page size, and a
// station that connects afterwards lists and shows it.
#include "coreapp.h"
#include "mainwindow.h"
#include "pagedescriptor.h"
#include "pagestore.h"
#include "passwordstore.h"
#include "projectdata.h"
#include "scafileprocessor.h"
#include "stationfixture.h"
#include "testsupport.h"
#include "ui_mainwindow.h"

#include <QProcess>
#include <QSettings>
#include <QWizard>
#include <QtTest>

#include <memory>

using testsupport::StationFixture;

namespace {
const int NewPageId = 12; // one past the fixture's highest page id
} // namespace

class TstEditorProject : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void newPageReachesStations();

private:
    std::unique_ptr<StationFixture> m_server;
    std::unique_ptr<station::MainWindow> m_station;
};

void TstEditorProject::initTestCase()
{
    REQUIRE_PG();
    // sets HOME and XDG_CONFIG_HOME: before anything reads settings
    m_server.reset(new StationFixture);
    station::PasswordStore::setDisabled(true);
    QString why;
    QVERIFY2(m_server->prepare(&why), qPrintable(why));
}

void TstEditorProject::cleanupTestCase()
{
    m_station.reset();
    if (m_server)
        m_server->stop();
}

void TstEditorProject::newPageReachesStations()
{
    const QString folder = m_server->serverFolder();
    const QString pagePath = folder + "/pages/Boilers.sca";
    // File > New File..., the page wizard, in the pages folder; the new page
    // opens at once with its place at the end of the order, and saves.
    QProcess editor;
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The project database is the server's: libpq takes the password from here.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), testsupport::pgServer().password);
    editor.setProcessEnvironment(env);
    editor.start(QStringLiteral(EDITOR_SESSION), {QStringLiteral(WORKBENCH_PLUGIN), QStringLiteral(PAGESMITH_PLUGIN),
                                                  folder, QStringLiteral("Boilers")});
    QVERIFY(editor.waitForFinished(testsupport::LongHangMs));
    const QString report = QString::fromUtf8(editor.readAllStandardOutput());
    QCOMPARE(editor.exitCode(), 0);
    QCOMPARE(report, QStringLiteral("PROJECT plant=1 pages=%1\nSTART %2/pages\nOPENED %3\nORDER 2\nSAVED 1\n")
                         .arg(m_server->pages.size())
                         .arg(folder, pagePath));

    // A free id, the project's page size and a place at the end of the order,
    // in the file as in the project.
    QFile file(pagePath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    std::unique_ptr<SceneLoadData_t> scene(ScaFileProcessor::loadSceneData(file.readAll()));
    QVERIFY(scene);
    QCOMPARE(scene->pageID, NewPageId);
    QCOMPARE(scene->pageGeometry, QSize(800, 600));

    // The station page list, as the server and stations read it.
    QSettings ini(folder + "/HalvorenScada.ini", QSettings::IniFormat);
    QCOMPARE(ini.value("Proje/PAGE_ORDER").toString(), QString("009-005-012"));
    QVERIFY(ini.value("Proje/PROJECT_VERSION").toULongLong() != m_server->projectVersion());
    const int listed = ini.beginReadArray("EkranDosyasi");
    QCOMPARE(listed, m_server->pages.size() + 1);
    QStringList paths;
    for (int i = 0; i < listed; ++i) {
        ini.setArrayIndex(i);
        paths << PageDescriptor::read(ini.value("ScaData").toByteArray()).relativePath;
    }
    ini.setArrayIndex(listed - 1);
    const SceneLoadData_t entry = PageDescriptor::read(ini.value("ScaData").toByteArray());
    ini.endArray();
    QCOMPARE(paths.mid(0, listed - 1).join(','), QString("pages/pumps.sca,pages/overview.sca,pages/details.sca,pages/link.sca"));
    QCOMPARE(entry.relativePath, QString("pages/Boilers.sca"));
    QCOMPARE(entry.pageID, NewPageId);
    QCOMPARE(entry.pageName, QString("Boilers.sca"));
    QCOMPARE(int(entry.pageType), 0);

    // A station that connects now: the new page is a tab, and it shows.
    QString why;
    QVERIFY2(m_server->start(&why), qPrintable(why));
    m_station.reset(new station::MainWindow(nullptr, {QStringLiteral("stationview")}));
    m_station->show();
    station::Ui::MainWindow *ui = m_station->ui;
    ui->lineEdit_userName->setText(m_server->userName());
    ui->lineEdit_password->setText(m_server->password());
    ui->lineEdit_address->setText(QStringLiteral("%1:%2").arg(m_server->host()).arg(m_server->port()));
    ui->pushButton_login->click();
    station::PageStore *store = m_station->pageStore();
    QTRY_VERIFY_WITH_TIMEOUT(
        store->currentTabWindow() && store->currentTabWindow()->pageID == 9, testsupport::LongHangMs);
    QVERIFY(store->pageIds().contains(NewPageId));
    store->onRequest_change_screen(NewPageId + 3);
    QTRY_VERIFY_WITH_TIMEOUT(
        store->currentTabWindow() && store->currentTabWindow()->pageID == NewPageId, testsupport::HangMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        QFileInfo::exists(m_station->core()->proInfo().projectPath + "pages/Boilers.sca"),
        testsupport::HangMs);
    QCOMPARE(store->currentTabWindow()->pageName, QString("Boilers.sca"));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TstEditorProject t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_editorproject.moc"
