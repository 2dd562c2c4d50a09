// The project library on project folders written by the test: pages and
// their records, block numbers and page order, the channel/tag model and
// its file, the project database of either kind, the project's end, and
// export and import.

#include "componentloader.h"
#include "uniqueidmanager.h"
#include "zentriplexmanager.h"
#include "zentriplexproject.h"

#include "errorpresenter.h"
#include "pagedescriptor.h"
#include "scafileprocessor.h"
#include "projectdata.h"
#include "projectdatabase.h"
#include "scadacomponentdata.h"
#include "tagchannelitemmodel.h"
#include "tgchfileprocessor.h"
#include "projectexplorer/sessionmanager.h"

#include "testsupport.h"

#include <QApplication>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using ProjectDeck::UniqueIDManager;
using ProjectDeck::ZentriplexProject;

namespace {

// A failed replace marks the running test failed, but QVERIFY only returns from this helper, so
// the calling test goes on past this call.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(testsupport::replaceFile(path, bytes));
}


// A channel/tag file of one channel with the given tag names, through the real writer.
void writeTags(const QString &path, const QStringList &tags)
{
    // The tree holds pointers to locals here, so it is only valid until this function returns;
    // writeToFile is called before that.
    FileDataTree tree;
    pKanalDef_t ch;
    ch.Id = 1;
    ch.Name = QStringLiteral("Line1");
    tree.channels.append(&ch);
    // Every tag is appended before any pointer is taken (the second loop), so no later append can
    // move an element that the tree already points at.
    QList<pEtiketDef_t> defs;
    defs.reserve(tags.size());
    for (int i = 0; i < tags.size(); ++i) {
        pEtiketDef_t t;
        // Ids run from 1 in list order, so {"Level", "Flow"} gives Flow the id 2, which
        // opensTheFolder checks.
        t.Id = i + 1;
        t.Name = tags.at(i);
        // Each tag names its channel both by name and by Id 1, matching the single channel above.
        t.KanalName = ch.Name;
        t.Kanal_Id = 1;
        defs.append(t);
    }
    for (pEtiketDef_t &t : defs)
        tree.tags.append(&t);
    // Creates the parent folder, for example tags/ under a fresh project folder, before the writer
    // opens the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(TgchFileProcessor::writeToFile(&tree, path));
}

QByteArray component(const QString &uid, const QString &name, const QString &category)
{
    // The first argument fills %1 (Uid), then name and category fill %2 and %3; width 48, height
    // 24 and an empty image list are the same for every component.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Component><Name>%2</Name><Category>%3</Category>"
                          "<DefaultWidth>48</DefaultWidth><DefaultHeight>24</DefaultHeight><Uid>%1</Uid>"
                          "<ImageList/></Component>\n")
        .arg(uid, name, category)
        .toUtf8();
}

} // namespace

// Each private slot is one test; QtTest runs init before and cleanup after every one of them.
class tst_ProjectDeck : public QObject
{
    Q_OBJECT
private slots:
    // A new temporary folder and session for each test, so no test sees another's project folders
    // or registered projects.
    void init();
    // Clears the static folder chooser and error handler that tests set to lambdas capturing their
    // own locals, then drops the session before the folder it may still refer to.
    void cleanup();

    void opensTheFolder();
    void refusesFolderWithoutProjectFile();
    void blockNumbers_data();
    void blockNumbers();
    void pageOrder();
    void tagFileReplaced();
    void databaseKinds_data();
    void databaseKinds();
    void closeAnnouncesTheEnd();
    void exportAndImport();
    void plantProjectFile();
    void plantNewPageAndArchive();

private:
    QString writeProject(const QString &extraIni = QString());
    QString writePlant();
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProjectExplorer::SessionManager> m_session;
};

void tst_ProjectDeck::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_session = std::make_unique<ProjectExplorer::SessionManager>();
}

void tst_ProjectDeck::cleanup()
{
    ZentriplexProject::setFolderChooser({});
    ErrorPresenter::setHandler({});
    m_session.reset();
    m_dir.reset();
}

// Two pages, a page that does not parse, a channel/tag file, two components.
QString tst_ProjectDeck::writeProject(const QString &extraIni)
{
    // The project folder is named boiler, which exportProject later reproduces as usb/boiler.
    const QString dir = m_dir->filePath("boiler");
    // PageOrder 003-001 puts page id 3 (Pumps) before page id 1 (Overview); extraIni is appended
    // inside [General], so the database keys from databaseKinds land in the same group.
    writeFile(dir + "/project.ini", ("[General]\nName=Boiler House\nChTagFile=tags/tags.xml\nComponentsDir=components\n"
                                     "PageOrder=003-001\nWidth=1280\nShowBlockNo=true\n"
                                     + extraIni)
                                        .toUtf8());
    // The last argument shows up as a taken block number after open: 7 here and 8 for Pumps.
    writeFile(dir + "/overview.sca", testsupport::onePageFile(1, "Overview", 7));
    writeFile(dir + "/area/pumps.sca", testsupport::onePageFile(3, "Pumps", 8));
    // Cut-off XML, so this page fails to parse and must be skipped rather than fail the open.
    writeFile(dir + "/area/broken.sca", "<ScadaFile><ItemList>");
    writeTags(dir + "/tags/tags.xml", {"Level", "Flow"});
    // b.comx is written before a.comx, so the loader's file-name order can be told apart from
    // write order.
    writeFile(dir + "/components/b.comx", component("uid-b", "Pump", "Pumps"));
    writeFile(dir + "/components/a.comx", component("uid-a", "Valve", "Valves"));
    return dir;
}

void tst_ProjectDeck::opensTheFolder()
{
    const QString dir = writeProject();
    testsupport::LogCapture log;
    ZentriplexProject project;
    QString error;
    QVERIFY2(project.open(dir, &error), qPrintable(error));
    // The broken page is logged exactly once and the open still succeeds.
    QCOMPARE(log.countContaining("broken.sca does not parse"), 1);
    // Sorted by path, area/pumps.sca comes before overview.sca; broken.sca is absent.
    QCOMPARE(project.files(), QStringList({dir + "/area/pumps.sca", dir + "/overview.sca"}));
    // A path with ".." still finds the page, so lookups compare normalised paths.
    ScaFileData *pumps = project.dataOfFilename(dir + "/area/../area/pumps.sca");
    QVERIFY(pumps);
    QCOMPARE(pumps->sceneData.pageName, QString("Pumps"));
    // A page just read from disk counts as saved.
    QVERIFY(pumps->isSaved);
    QVERIFY(!project.dataOfFilename(dir + "/area/broken.sca"));
    // A page outside the project folder gives null rather than some other page.
    QVERIFY(!project.dataOfFilename(m_dir->filePath("foreign.sca")));
    QCOMPARE(project.projectTree()->displayData.width, 1280);
    QVERIFY(project.projectTree()->displayData.showBlockNo);
    QCOMPARE(project.projectTgchFilePath(), dir + "/tags/tags.xml");
    // Flow was the second tag written, so its id is 2.
    QCOMPARE(project.tchModel()->getTagIDWithName("Flow"), 2);
    QVERIFY(project.blockNumberManager()->checkBlockNo(7));
    QVERIFY(project.blockNumberManager()->checkBlockNo(8));
    QVERIFY(project.undoStack());
    // No database keys in project.ini means no database object at all.
    QVERIFY(!project.projectDatabase());

    QStringList uids;
    for (ScadaComponentData *c : project.componentLoader()->componentsData())
        uids << c->uid();
    QCOMPARE(uids, QStringList({"uid-a", "uid-b"})); // by file name

    // Marks the page dirty so that syncScaFileData has something to set back to saved.
    pumps->isSaved = false;
    project.syncScaFileData();
    QCOMPARE(project.syncCount(), 1);
    QVERIFY(pumps->isSaved);

    // boiler2 starts with the same text as boiler, so the second lookup checks that a file is
    // matched by whole folder, not by string prefix.
    m_session->addProject(&project);
    QCOMPARE(ProjectExplorer::SessionManager::projectForFile(dir + "/area/pumps.sca"), &project);
    QVERIFY(!ProjectExplorer::SessionManager::projectForFile(m_dir->filePath("boiler2/x.sca")));
    // Removed before the stack-allocated project goes out of scope.
    m_session->removeProject(&project);
}

void tst_ProjectDeck::refusesFolderWithoutProjectFile()
{
    // A folder with a page but without any project file.
    const QString dir = m_dir->filePath("empty");
    QDir().mkpath(dir);
    writeFile(dir + "/page.sca", testsupport::onePageFile(1, "Lonely", 1));
    ZentriplexProject project;
    QString error;
    QVERIFY(!project.open(dir, &error));
    // The error names the expected project file and the folder that lacks it.
    QVERIFY2(error.contains("HalvorenScada.ini") && error.contains("empty"), qPrintable(error));
    QVERIFY(project.files().isEmpty());
    // A folder that does not exist fails the same way, naming the path.
    QVERIFY(!project.open(m_dir->filePath("missing"), &error));
    QVERIFY(error.contains("missing"));

    // Paths that leave the project folder are not followed.
    writeFile(dir + "/project.ini", "[General]\nChTagFile=../../etc/tags.xml\n");
    testsupport::LogCapture log;
    // The same project object, after two failed opens, opens the folder once a project file
    // exists; only the escaping tag path is dropped, with a single log line.
    QVERIFY(project.open(dir, &error));
    QVERIFY(project.projectTgchFilePath().isEmpty());
    QCOMPARE(log.countContaining("outside the project folder"), 1);
}

void tst_ProjectDeck::blockNumbers_data()
{
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<int>("assigned");
    QTest::newRow("none taken") << QList<int>() << 1;
    QTest::newRow("a gap") << QList<int>({1, 2, 4}) << 3;
    QTest::newRow("no gap") << QList<int>({1, 2, 3}) << 4;
    // Only high numbers are taken, so 1 is still the smallest free.
    QTest::newRow("high numbers only") << QList<int>({5, 900}) << 1;
}

// Smallest free number from 1, recorded in uid; freeing keeps the uid.
void tst_ProjectDeck::blockNumbers()
{
    QFETCH(QList<int>, taken);
    QFETCH(int, assigned);
    UniqueIDManager ids;
    // Sized up front so the pointers handed to setBlockNo stay valid while the vector is not
    // resized.
    std::vector<ScadaObjectLoadData_t> objects(taken.size());
    for (int i = 0; i < taken.size(); ++i)
        QVERIFY(ids.setBlockNo(&objects[i], taken.at(i)));
    ScadaObjectLoadData_t fresh;
    QVERIFY(!ids.checkBlockNo(assigned));
    // With {1, 2, 4} taken the search from 1 stops at 3; with {1, 2, 3} it reaches 4.
    QCOMPARE(ids.assignBlockNo(&fresh), assigned);
    QCOMPARE(fresh.uid, assigned);
    QVERIFY(ids.checkBlockNo(assigned));
    // Freeing releases the number but leaves fresh.uid at its value, so setBlockNo can claim the
    // same number again below.
    ids.unAssisgnBlockNo(&fresh);
    QVERIFY(!ids.checkBlockNo(assigned));
    QCOMPARE(fresh.uid, assigned);
    QVERIFY(ids.setBlockNo(&fresh, assigned));
    QVERIFY(ids.checkBlockNo(assigned));
    // Zero is not a valid block number and is refused.
    QVERIFY(!ids.setBlockNo(&fresh, 0));
    // A null object gets -1 instead of a number.
    QCOMPARE(ids.assignBlockNo(nullptr), -1);
}

void tst_ProjectDeck::pageOrder()
{
    UniqueIDManager ids;
    // noId keeps its default pageID and is refused an order.
    ScaFileData three, one, noId;
    three.sceneData.pageID = 3;
    one.sceneData.pageID = 1;
    // Three then one gives "003-001": ids padded to three digits and joined by '-' in assignment
    // order.
    QVERIFY(ids.assignPageOrder(&three));
    QVERIFY(ids.assignPageOrder(&one));
    // A repeated call succeeds without adding a second entry, since the string below still has
    // two.
    QVERIFY(ids.assignPageOrder(&one)); // once only
    QVERIFY(!ids.assignPageOrder(&noId));
    QCOMPARE(ids.pageOrderStr(), QString("003-001"));
    // pageOrder is the page's index in the order, so one, assigned second, is at 1.
    QCOMPARE(one.sceneData.pageOrder, 1);
    ids.unAssignPageOrder(&three);
    // An unassigned page gets -1 and drops out of the string.
    QCOMPARE(three.sceneData.pageOrder, -1);
    QCOMPARE(ids.pageOrderStr(), QString("001"));

    // In a project the tree follows, and the order reaches project.ini.
    const QString dir = writeProject();
    ZentriplexProject project;
    QVERIFY(project.open(dir));
    ScaFileData *overview = project.dataOfFilename(dir + "/overview.sca");
    ScaFileData *pumps = project.dataOfFilename(dir + "/area/pumps.sca");
    // From PageOrder 003-001: Pumps (id 3) is at index 0 and Overview (id 1) at index 1.
    QCOMPARE(pumps->sceneData.pageOrder, 0);
    QCOMPARE(overview->sceneData.pageOrder, 1);
    // Removing Pumps moves Overview up to 0 and rewrites the tree's order string too.
    project.blockNumberManager()->unAssignPageOrder(pumps);
    QCOMPARE(project.projectTree()->pageOrder, QString("001"));
    QCOMPARE(overview->sceneData.pageOrder, 0);
    // The tree string is set by hand; updatePageOrderInProFile writes it back while leaving other
    // keys such as Name in place.
    project.projectTree()->pageOrder = QStringLiteral("001-003");
    QVERIFY(project.updatePageOrderInProFile());
    QCOMPARE(QSettings(dir + "/project.ini", QSettings::IniFormat).value("PageOrder").toString(), QString("001-003"));
    QCOMPARE(QSettings(dir + "/project.ini", QSettings::IniFormat).value("Name").toString(), QString("Boiler House"));
}

// A new channel/tag file on disk (replaced by rename) or a new file named
// for the project: each brings a new model through tgchModelUpdated.
void tst_ProjectDeck::tagFileReplaced()
{
    const QString dir = writeProject();
    ZentriplexProject project;
    QVERIFY(project.open(dir));
    QSignalSpy updated(&project, &ZentriplexProject::tgchModelUpdated);
    // A QPointer turns null when the old model is deleted, so its release can be watched.
    QPointer<TagChannelItemModel> old = project.tchModel();
    writeTags(dir + "/tags/tags.xml", {"Level", "Flow", "Pressure"});
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, testsupport::HangMs);
    // The signal's first argument is the new model itself.
    auto *model = updated.at(0).at(0).value<TagChannelItemModel *>();
    QCOMPARE(model, project.tchModel());
    QVERIFY(model != old);
    QCOMPARE(model->getTagIDWithName("Pressure"), 3);
    QTRY_VERIFY_WITH_TIMEOUT(!old, testsupport::HangMs); // released once the receivers had their turn

    writeTags(dir + "/tags/other.xml", {"Speed"});
    QSignalSpy fileChanged(&project, &ZentriplexProject::tgchFileChanged);
    // tgchFileChanged is checked right after the call, so it is emitted at once, while the new
    // model arrives later and is waited for.
    QVERIFY(project.setProjectTgchFile(dir + "/tags/other.xml"));
    QCOMPARE(fileChanged.count(), 1);
    QCOMPARE(fileChanged.at(0).at(0).toString(), dir + "/tags/other.xml");
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 2, testsupport::HangMs);
    QCOMPARE(project.tchModel()->getTagIDWithName("Speed"), 1);
    // A tag file outside the project folder is refused.
    QVERIFY(!project.setProjectTgchFile(m_dir->filePath("outside.xml")));
}

void tst_ProjectDeck::databaseKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("none") << "none";
    QTest::newRow("SQLite") << "sqlite";
    QTest::newRow("PostgreSQL") << "pg";
    // Reaches the server but names a database that does not exist.
    QTest::newRow("PostgreSQL, no such database") << "pg-missing";
}

// databaseType() follows the file; projectDatabase() is there only when one
// is set and reachable, and a failure is shown through the error presenter.
void tst_ProjectDeck::databaseKinds()
{
    QFETCH(QString, kind);
    QString ini;
    // Type 0 is kept for both "none" and SQLite; only the PostgreSQL rows expect 1.
    int type = 0;
    bool connected = false;
    if (kind == "sqlite") {
        ini = "DbType=SQLite\nDbName=db/project.sqlite\n";
        // The db/ folder is created so the SQLite file under it can be made.
        QDir().mkpath(m_dir->filePath("boiler/db"));
        connected = true;
    } else if (kind.startsWith("pg")) {
        REQUIRE_PG();
        const testsupport::PgServer pg = testsupport::pgServer();
        // Kept for pg-missing; the pg row replaces it with a database created for this test.
        QString name = QStringLiteral("no_such_db_here");
        if (kind == "pg") {
            QString why;
            name = testsupport::createPgDatabase(QStringLiteral("projectdeck"), &why);
            QVERIFY2(!name.isEmpty(), qPrintable(why));
            connected = true;
        }
        qputenv("PGPASSWORD", pg.password.toUtf8()); // never in the project file
        // The first arg fills %1 and %2 with name and host; the next two calls fill %3 with the
        // port and %4 with the user.
        ini = QStringLiteral("DbType=1\nDbName=%1\nDbHost=%2\nDbPort=%3\nDbUser=%4\n").arg(name, pg.host).arg(pg.port).arg(pg.user);
        type = 1;
    }
    QStringList shown;
    // Collects each shown error as "title: text" so their number can be checked.
    ErrorPresenter::setHandler([&shown](const QString &title, const QString &text) { shown << title + ": " + text; });
    ZentriplexProject project;
    QVERIFY(project.open(writeProject(ini)));
    QCOMPARE(project.databaseType(), type);
    QCOMPARE(project.projectDatabase() != nullptr, connected);
    // Only the unreachable PostgreSQL database shows an error; no database and a working one show
    // none.
    QCOMPARE(shown.size(), kind == "pg-missing" ? 1 : 0);
    if (connected)
        QCOMPARE(int(project.projectDatabase()->getDbType()), type);
}

// close() tells the pages before anything goes; the manager unregisters first.
void tst_ProjectDeck::closeAnnouncesTheEnd()
{
    ProjectDeck::ZentriplexManager manager;
    QStringList events;
    // The first event expected, before the project itself announces its end.
    connect(&manager, &ProjectDeck::ZentriplexManager::projectUnregistered, this,
            [&events] { events << "unregistered"; });
    QString error;
    auto *project = qobject_cast<ZentriplexProject *>(manager.openProject(writeProject(), &error));
    QVERIFY2(project, qPrintable(error));
    // The same folder with a trailing slash returns the already open project instead of a second
    // one.
    QCOMPARE(manager.openProject(m_dir->filePath("boiler/"), &error), project); // open once
    // The first opened project becomes the session's startup project.
    QCOMPARE(ProjectExplorer::SessionManager::startupProject(), project);
    connect(project, &ZentriplexProject::projectKilled, this, [&events, project] {
        // The tree still holds its 2 pages when projectKilled is emitted, so receivers can still
        // read them.
        events << QStringLiteral("killed, tree of %1").arg(project->projectTree()->data.size());
    });
    connect(project, &QObject::destroyed, this, [&events] { events << "destroyed"; });
    // A pending undo entry does not stop closeProject from going through to destruction.
    project->undoStack()->push(new QUndoCommand("edit"));
    manager.closeProject(project);
    // Unregistering comes first, then projectKilled, then destruction.
    QCOMPARE(events, QStringList({"unregistered", "killed, tree of 2", "destroyed"}));
    QVERIFY(!ProjectExplorer::SessionManager::startupProject());
    QVERIFY(ProjectExplorer::SessionManager::projects().isEmpty());
}

void tst_ProjectDeck::exportAndImport()
{
    const QString dir = writeProject();
    ProjectDeck::ZentriplexManager manager;
    // A null error pointer is accepted.
    auto *project = qobject_cast<ZentriplexProject *>(manager.openProject(dir, nullptr));
    QVERIFY(project);
    QStringList shown;
    ErrorPresenter::setHandler([&shown](const QString &, const QString &text) { shown << text; });

    QString chosen;
    // The chooser captures chosen by reference, so each later assignment decides the next answer.
    ZentriplexProject::setFolderChooser([&chosen](QWidget *, const QString &) { return chosen; });
    // An empty answer stands for a cancelled dialog.
    chosen = QString();
    QVERIFY(!project->exportProject()); // cancelled
    chosen = dir + "/area";
    QVERIFY(!project->exportProject()); // into itself
    const QString out = m_dir->filePath("usb");
    QDir().mkpath(out);
    chosen = out;
    // The copy goes into a subfolder named after the project folder, out/boiler.
    QVERIFY(project->exportProject());
    QVERIFY(QFile::exists(out + "/boiler/project.ini"));
    QVERIFY(QFile::exists(out + "/boiler/area/pumps.sca"));
    QVERIFY(!project->exportProject()); // the copy exists: nothing overwritten
    // Three exports failed but only two errors were shown: into itself and onto an existing copy;
    // the cancel shows nothing.
    QCOMPARE(shown.size(), 2);

    // Renames the copy so the imported project can be told apart from the open one.
    QSettings(out + "/boiler/project.ini", QSettings::IniFormat).setValue("Name", "Boiler Copy");
    chosen = out + "/boiler";
    // Import asks the same chooser and registers the new project with the manager, giving two
    // projects.
    ZentriplexProject *imported = ZentriplexProject::importProject();
    QVERIFY(imported);
    QCOMPARE(imported->displayName(), QString("Boiler Copy"));
    QCOMPARE(manager.projects().size(), 2);
    chosen = m_dir->filePath("nothing-here");
    QVERIFY(!ZentriplexProject::importProject());
    // The folder without a project is the third error shown.
    QCOMPARE(shown.size(), 3);
}

// A plant folder as the server and stations read it: two listed pages (one
// a dialog), a tag file, a component, keys the editor does not use.
QString tst_ProjectDeck::writePlant()
{
    const QString dir = m_dir->filePath("plant");
    // Page ids 4 and 9; plantNewPageAndArchive expects the next new page to get 10.
    writeFile(dir + "/pages/overview.sca", testsupport::onePageFile(4, "Overview", 7));
    writeFile(dir + "/pages/valves.sca", testsupport::onePageFile(9, "Valves", 8));
    writeTags(dir + "/Plant.tcf", {"Level", "Flow"});
    writeFile(dir + "/components/a.comx", component("uid-a", "Valve", "Valves"));
    QSettings ini(dir + "/HalvorenScada.ini", QSettings::IniFormat);
    ini.setValue("Proje/PROJECT_NAME", "Plant");
    // Type 1 with no host given, so the tests that open this folder silence the error handler.
    ini.setValue("Proje/DB_TYPE", 1);
    // Written without padding, unlike the "004-010" the project writes back.
    ini.setValue("Proje/PAGE_ORDER", "4");
    // A starting version that plantNewPageAndArchive expects to change.
    ini.setValue("Proje/PROJECT_VERSION", 77);
    // A key the editor does not use, which must survive the project's writes.
    ini.setValue("Proje/ClientAlarmsText", "Alarms");
    ini.setValue("EkranSize/SizeW", 1280);
    ini.setValue("EkranSize/SizeH", 720);
    ini.setValue("EkranSize/Debug", 0);
    ini.setValue("EtiketDosyasi/EtiketFile", "Plant.tcf");
    const QList<QPair<int, QString>> pages{{4, "overview"}, {9, "valves"}};
    // One array entry per page, each holding the serialised page and the tag ids it uses.
    ini.beginWriteArray("EkranDosyasi", pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        ini.setArrayIndex(i);
        SceneLoadData_t scene;
        scene.pageName = pages.at(i).second;
        scene.relativePath = "pages/" + pages.at(i).second + ".sca";
        scene.pageID = pages.at(i).first;
        // The first page is a tab and the second a dialog, read back as types 0 and 1.
        scene.pageType = i == 0 ? ScadaTab : ScadaDialog;
        ini.setValue("ScaData", PageDescriptor::write(scene));
        // Overview uses tag 1 and valves tag 2; the listing later checks these stay.
        ini.setValue("TagIdsInUse", QVariant::fromValue(QList<int>{i + 1}));
    }
    ini.endArray();
    // Flushes to disk before the project reads the file.
    ini.sync();
    return dir;
}

// The project file the server and stations share opens the folder: its name,
// database kind, order, screen size, tag file and components; the order and
// a new tag file go back into it, beside the keys it does not know.
void tst_ProjectDeck::plantProjectFile()
{
    const QString dir = writePlant();
    ZentriplexProject project;
    QString error;
    // DB_TYPE 1 cannot connect here, so the error is swallowed.
    ErrorPresenter::setHandler([](const QString &, const QString &) {}); // no such database here
    QVERIFY2(project.open(dir, &error), qPrintable(error));
    QVERIFY(project.isPlantProject());
    // The display name is the folder name "plant", not PROJECT_NAME "Plant".
    QCOMPARE(project.displayName(), QString("plant")); // as the server names it
    QCOMPARE(project.projectFilePath(), dir + "/HalvorenScada.ini");
    QCOMPARE(project.databaseType(), 1);
    QCOMPARE(project.projectTgchFilePath(), dir + "/Plant.tcf");
    QCOMPARE(project.tchModel()->getTagIDWithName("Flow"), 2);
    QCOMPARE(project.componentLoader()->componentsData().size(), 1);
    QCOMPARE(project.files().size(), 2);
    // PAGE_ORDER "4" puts overview at index 0; valves is not in the order.
    QCOMPARE(project.dataOfFilename(dir + "/pages/overview.sca")->sceneData.pageOrder, 0);
    QCOMPARE(project.projectTree()->displayData.width, 1280);
    QCOMPARE(project.projectTree()->displayData.height, 720);
    QCOMPARE(project.pagesFolder(), dir + "/pages");

    // Both changes go under the plant file's own keys, the tag file as a path relative to the
    // folder.
    project.projectTree()->pageOrder = QStringLiteral("009-004");
    QVERIFY(project.updatePageOrderInProFile());
    writeTags(dir + "/other.tcf", {"Speed"});
    QVERIFY(project.setProjectTgchFile(dir + "/other.tcf"));
    QSettings ini(dir + "/HalvorenScada.ini", QSettings::IniFormat);
    QCOMPARE(ini.value("Proje/PAGE_ORDER").toString(), QString("009-004"));
    QCOMPARE(ini.value("EtiketDosyasi/EtiketFile").toString(), QString("other.tcf"));
    QCOMPARE(ini.value("Proje/ClientAlarmsText").toString(), QString("Alarms"));
    // The keys a project.ini would use are not added to the plant file.
    QVERIFY(!ini.contains("PageOrder") && !ini.contains("ChTagFile"));
}

namespace {
// The archive's (name, bytes) pairs.
QList<QPair<QString, QByteArray>> unpack(const QByteArray &archive)
{
    // The archive is a run of QDataStream records, each a name and its qCompress'ed bytes.
    QList<QPair<QString, QByteArray>> files;
    QDataStream in(archive);
    while (!in.atEnd()) {
        QString name;
        QByteArray bytes;
        in >> name >> bytes;
        // Stops at a short or damaged record and keeps the pairs read so far.
        if (in.status() != QDataStream::Ok)
            break;
        files << qMakePair(name, qUncompress(bytes));
    }
    return files;
}
} // namespace

// A page new to the folder gets the next free id, the project's page size
// (written back), the end of the order and an entry in the station page
// list; the archive follows with a new version. Entries keep what the editor
// does not know; a saved page's entry follows its name and type.
void tst_ProjectDeck::plantNewPageAndArchive()
{
    const QString dir = writePlant();
    ErrorPresenter::setHandler([](const QString &, const QString &) {});
    ZentriplexProject project;
    QVERIFY(project.open(dir));
    const QString fresh = dir + "/pages/fresh.sca";
    // pageID -1 and a 250 by 100 size, both of which addPage is expected to replace.
    writeFile(fresh, "<ScadaFile><PageProperties><pageName>fresh.sca</pageName><pageID>-1</pageID>"
                     "<pageType>0</pageType><pageGeometry W=\"250\" H=\"100\"/></PageProperties></ScadaFile>");
    ScaFileData *page = project.addPage(fresh);
    QVERIFY(page);
    // Adding the same file again returns the existing page instead of a second one.
    QCOMPARE(project.addPage(fresh), page); // once
    // A file outside the folder is refused.
    QVERIFY(!project.addPage(m_dir->filePath("elsewhere.sca")));
    // The new id is one above the highest, 9, giving 10 and not the free 1.
    QCOMPARE(page->sceneData.pageID, 10);
    // Appended after page 4, the only page in the order, so it is at index 1.
    QCOMPARE(page->sceneData.pageOrder, 1);
    QCOMPARE(project.dataOfFilename(fresh), page);
    // Reads the page back from disk to check that the id and the project's 1280 by 720 size were
    // written into the file.
    std::unique_ptr<SceneLoadData_t> onDisk(ScaFileProcessor::loadSceneData(testsupport::readFile(fresh)));
    QCOMPARE(onDisk->pageID, 10);
    QCOMPARE(onDisk->pageGeometry, QSize(1280, 720));

    QSettings ini(dir + "/HalvorenScada.ini", QSettings::IniFormat);
    // The order is written back padded, "4" becoming "004" followed by the new "010".
    QCOMPARE(ini.value("Proje/PAGE_ORDER").toString(), QString("004-010"));
    const quint64 version = ini.value("Proje/PROJECT_VERSION").toULongLong();
    QVERIFY(version != 77);
    // Renders each listed page as "relativePath pageName pageID pageType [tag ids]".
    auto listed = [&ini] {
        QStringList out;
        const int n = ini.beginReadArray("EkranDosyasi");
        for (int i = 0; i < n; ++i) {
            ini.setArrayIndex(i);
            const SceneLoadData_t s = PageDescriptor::read(ini.value("ScaData").toByteArray());
            QStringList tags;
            for (int id : ini.value("TagIdsInUse").value<QList<int>>())
                tags << QString::number(id);
            out << QStringLiteral("%1 %2 %3 %4 [%5]").arg(s.relativePath, s.pageName).arg(s.pageID).arg(int(s.pageType)).arg(tags.join(','));
        }
        ini.endArray();
        return out;
    };
    // sync rereads the file, so the listing sees what the project has just written through its own
    // QSettings.
    ini.sync();
    // The older entries keep their tag ids; the new entry takes its name from the page file and
    // starts with no tags.
    QCOMPARE(listed(), QStringList({"pages/overview.sca overview 4 0 [1]", "pages/valves.sca valves 9 1 [2]",
                                    "pages/fresh.sca fresh.sca 10 0 []"}));

    const auto files = unpack(testsupport::readFile(dir + "/project.zip"));
    QStringList names;
    for (const auto &f : files)
        names << f.first;
    // The archive holds the project file, the tag file and the component, but no pages.
    QCOMPARE(names, QStringList({"HalvorenScada.ini", "Plant.tcf", "components/a.comx"}));
    // The archived project file equals the one on disk, so the archive is written after the file's
    // last update.
    QCOMPARE(files.at(0).second, testsupport::readFile(dir + "/HalvorenScada.ini"));

    // A saved page: its entry follows, and the version moves on.
    ScaFileData *overview = project.dataOfFilename(dir + "/pages/overview.sca");
    // Renamed and saved to disk before pageSaved is told, so the entry is rebuilt from the saved
    // page.
    overview->sceneData.pageName = QStringLiteral("Main");
    QVERIFY(ScaFileProcessor::saveFileData(overview, overview->sceneData.fileName));
    QVERIFY(project.pageSaved(overview->sceneData.fileName));
    ini.sync();
    QCOMPARE(listed().at(0), QString("pages/overview.sca Main 4 0 []")); // its object has no tags
    QVERIFY(ini.value("Proje/PROJECT_VERSION").toULongLong() != version);

    // Export writes the archive afresh.
    QVERIFY(QFile::remove(dir + "/project.zip"));
    QVERIFY(project.exportProject());
    QVERIFY(QFile::exists(dir + "/project.zip"));
}

int main(int argc, char **argv)
{
    // HOME and XDG_CONFIG_HOME point into a temporary folder before QApplication starts, so any
    // settings the tests write stay there.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QApplication app(argc, argv);
    tst_ProjectDeck t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_projectdeck.moc"
