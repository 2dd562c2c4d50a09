/*
 * Tests the workbench plug-in and its helpers: settings, message boxes, the event log, the debug
 * window, the tag file watcher and the object library. Before each test, init gives it a fresh
 * temporary working folder with a home folder inside it and points HOME there; cleanup undoes
 * this, so ini files, logs and library files never carry over between tests. answerBoxesDuring
 * records and closes every modal message box a call raises, so tests never block. WorkbenchProcess
 * drives a separate helper executable one command line at a time, for behaviour seen across
 * processes. tagFile and tagNames turn tag names into tag file bytes and back.
 */
#include "debuggerwin.h"
#include "eventlogger.h"
#include "outputmessage.h"
#include "programsettings.h"
#include "scadaengine.h"
#include "standinprocess.h"
#include "tagchfilewatcher.h"
#include "modalanswerer.h"
#include "testsupport.h"
#include "tgchfileprocessor.h"
#include "workbenchplugin.h"

#include "core/mainwindow.h"
#include "extensionsystem/pluginmanager.h"
#include "utils/hostassert.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QMessageBox>
#include <QPluginLoader>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// What a modal box showed, answered with its default button by a timer.
struct BoxSeen
{
    QString text;
    QString informative;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The set of standard buttons only; custom buttons show up in buttonCount instead.
    QMessageBox::StandardButtons standard;
    // Counts every button, custom ones included, so a value of 1 also rules out extra buttons.
    int buttonCount = 0;
    // Only compared by address; it is never dereferenced after the box closes.
    QWidget *parent = nullptr;
};

// Runs run with an answerer active and returns the boxes in the order they appeared. Modal widgets
// that are not message boxes are ignored and left open. seen is captured by reference, which holds
// because the answerer is a local that goes away at return.
QList<BoxSeen> answerBoxesDuring(const std::function<void()> &run)
{
    QList<BoxSeen> seen;
    testsupport::ModalAnswerer answerer([&seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box)
            return;
        seen << BoxSeen{box->text(),           box->informativeText(),   box->windowTitle(),
                        box->icon(),           box->standardButtons(),   int(box->buttons().size()),
                        box->parentWidget()};
        // A box with an Ok button gets Ok clicked, so exec returns Ok; any other box is rejected,
        // so code waiting on a different button sees a rejection.
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
    });
    run();
    return seen;
}

// The second tools process: one command, one answer line.
class WorkbenchProcess : public testsupport::StandInProcess
{
public:
    WorkbenchProcess()
        : StandInProcess(QStringLiteral(WORKBENCH_STANDIN))
    {
    }
    // Sends one line and waits up to HangMs for a reply. On timeout it returns an empty string, so
    // a comparison fails instead of hanging. Only the first reply line is read; any further lines
    // stay buffered for the next call.
    QString command(const QString &line)
    {
        send(line);
        // A reply that is already buffered is taken without waiting, because waitForReadyRead only
        // waits for new data.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(testsupport::HangMs))
            return QString();
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }
};

// Builds a tree with one empty channel and one tag per name, writes it to a throwaway folder and
// returns the file's bytes. The tree points at stack objects, so it is valid only inside this
// function.
QByteArray tagFile(const QStringList &tagNames)
{
    FileDataTree tree;
    pKanalDef_t channel;
    tree.channels << &channel;
    QList<pEtiketDef_t> tags;
    tags.reserve(tagNames.size());
    for (const QString &name : tagNames) {
        tags.append(pEtiketDef_t());
        tags.last().Name = name;
    }
    // Pointers are taken only after the list has stopped growing, because an append may move its
    // elements.
    for (pEtiketDef_t &t : tags)
        tree.tags << &t;
    // The folder is removed at the end of scope, after readFile has copied the bytes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.tgch"));
    TgchFileProcessor::writeToFile(&tree, path);
    return readFile(path);
}

// For a null tree it returns a one-entry marker list, so a QCOMPARE shows a readable difference
// instead of crashing.
QStringList tagNames(const FileDataTree *tree)
{
    QStringList names;
    if (!tree)
        return {QStringLiteral("(no tree)")};
    for (const pEtiketDef_t *t : tree->tags)
        names << t->Name;
    return names;
}

// Matches the nine-character "hh:mm:ss " prefix of a log line; eventLog strips it with mid(9).
const QRegularExpression timeStamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d "));

} // namespace

class tst_Workbench : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pluginInTheHost();
    void settingsDefaultsAndFile();
    void settingsAcrossProcesses();
    void messageBoxes_data();
    void messageBoxes();
    void eventLog();
    void debugWindowKeepsLines();
    void fileWatcher();
    void chooseaUID_data();
    void chooseaUID();
    void libraryFiles();
    void addUserObject();

private:
    // Held by pointer so cleanup can delete the folder after the process has left it.
    std::unique_ptr<QTemporaryDir> m_cwd;
    QString m_home;
    // Captured at construction, before any init changes the current folder.
    QString m_startDir = QDir::currentPath();
};

void tst_Workbench::init()
{
    m_cwd = std::make_unique<QTemporaryDir>();
    QDir::setCurrent(m_cwd->path());
    m_home = m_cwd->filePath(QStringLiteral("home"));
    QDir().mkpath(m_home);
    // Paths under the home folder, such as the work folder, library folder and log file, land
    // inside the temporary folder.
    qputenv("HOME", m_home.toLocal8Bit());
}

void tst_Workbench::cleanup()
{
    // Leaves the temporary folder before deleting it.
    QDir::setCurrent(m_startDir);
    m_cwd.reset();
}

// The host loads the real library file; without a core the plug-in only
// asserts softly.
void tst_Workbench::pluginInTheHost()
{
    // metaData reads the plug-in's metadata from the library file; these checks need no instance.
    QPluginLoader loader(QStringLiteral(WORKBENCH_PLUGIN));
    const QJsonObject meta = loader.metaData();
    QCOMPARE(meta.value("IID").toString(), QStringLiteral("org.qt-project.Qt.BrastoniquePlugin"));
    QCOMPARE(meta.value("className").toString(), QStringLiteral("WorkbenchPlugin"));
    QCOMPARE(meta.value("MetaData").toObject().value("Category").toString(), QStringLiteral("Brastonique"));
    QCOMPARE(meta.value("MetaData").toObject().value("Description").toString(), QStringLiteral("Workbench"));

    {
        // Scoped so that bare is destroyed before the instance check below, which shows a plug-in
        // that no host initialized leaves no instance behind.
        WorkbenchPlugin bare; // no host core exists yet
        const int before = Utils::assertLocationCount();
        QString error = QStringLiteral("untouched");
        testsupport::LogCapture capture;
        // Without a core, initialize still succeeds: it records exactly one soft assertion and one
        // log line mentioning "core", and leaves the error string as it was.
        QVERIFY(bare.initialize({}, &error));
        QCOMPARE(Utils::assertLocationCount(), before + 1);
        QCOMPARE(capture.countContaining(QStringLiteral("\"core\"")), 1);
        QCOMPARE(error, QStringLiteral("untouched"));
    }
    QVERIFY(!WorkbenchPlugin::instance());

    Core::MainWindow window;
    // Any loading errors are joined into the failure message, so a failed load shows why.
    window.loadPlugins({QStringLiteral(WORKBENCH_PLUGIN)});
    QVERIFY2(window.pluginManager()->errors().isEmpty(),
             qPrintable(window.pluginManager()->errors().join('\n')));
    QCOMPARE(window.pluginManager()->plugins().size(), 1);
    WorkbenchPlugin *plugin = WorkbenchPlugin::instance();
    QVERIFY(plugin);
    // about shows exactly one box, with only Ok and the main window as its parent.
    const QList<BoxSeen> boxes = answerBoxesDuring([plugin] { plugin->about(); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("WorkbenchPlugin Hakkinda"));
    QCOMPARE(boxes[0].text, QStringLiteral("WorkbenchPlugin"));
    QCOMPARE(boxes[0].standard, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(boxes[0].buttonCount, 1);
    QCOMPARE(boxes[0].parent, static_cast<QWidget *>(&window));
}

void tst_Workbench::settingsDefaultsAndFile()
{
    // The ini file is expected in the current folder, which is the temporary one.
    const QString ini = m_cwd->filePath(QStringLiteral("zentriplex.ini"));
    {
        // With no ini file the defaults apply, and the library folder is created under home.
        // Reading alone writes no ini, as the check after this block shows.
        ProgramSettings s;
        QCOMPARE(s.getBgColor(), QColor(Qt::white));
        QCOMPARE(s.getItmColor(), QColor("#CDFF6E"));
        QCOMPARE(s.getSceneWidth(), 1700);
        QCOMPARE(s.getSceneHeight(), 1200);
        QVERIFY(!s.isWriteLogFile());
        QCOMPARE(s.getWorkDir(), m_home);
        QCOMPARE(s.getLibDir(), m_home + QStringLiteral("/BrastoniqueLibrary"));
        QVERIFY(QDir(m_home + QStringLiteral("/BrastoniqueLibrary")).exists());
        QCOMPARE(s.getCurrentProjectLibDir(), QStringLiteral("none"));
        QVERIFY(s.getPortName().isEmpty());
    }
    QVERIFY(!QFile::exists(ini));

    {
        // One setter is enough to write the whole file: all 8 keys appear, the colour as a
        // lowercase name.
        ProgramSettings s;
        s.setItemColor(QColor("#CDFF6E"));
    }
    QSettings written(ini, QSettings::IniFormat);
    QCOMPARE(written.allKeys().size(), 8);
    QCOMPARE(written.value("itmcolor").toString(), QStringLiteral("#cdff6e"));
    QCOMPARE(written.value("writeLogFile").toString(), QStringLiteral("0"));
    QCOMPARE(written.value("SceneRectWidth").toString(), QStringLiteral("1700"));
    const QByteArray before = readFile(ini);
    {
        ProgramSettings s;
        // Changing the project library folder leaves the file byte for byte the same.
        s.setCurrentProjectLibDir(QStringLiteral("/elsewhere"));
    }
    QCOMPARE(readFile(ini), before);

    // A non-numeric width in the file reads back as 0.
    written.setValue("SceneRectWidth", "abc");
    written.sync();
    ProgramSettings bad;
    QCOMPARE(bad.getSceneWidth(), 0);
}

// Each process reads the ini file of its own current folder; a port name
// stored in one run is there in the next.
void tst_Workbench::settingsAcrossProcesses()
{
    const QString a = m_cwd->filePath(QStringLiteral("a"));
    const QString b = m_cwd->filePath(QStringLiteral("b"));
    QDir().mkpath(a);
    QDir().mkpath(b);
    {
        // first goes out of scope before the file check, after its port was stored in folder a.
        WorkbenchProcess first;
        QVERIFY(first.startProcess());
        QCOMPARE(first.command("cd " + a), QStringLiteral("ok"));
        QCOMPARE(first.command("setport /dev/ttyS1"), QStringLiteral("ok"));
    }
    QVERIFY(QFile::exists(a + QStringLiteral("/zentriplex.ini")));
    WorkbenchProcess other;
    QVERIFY(other.startProcess());
    QCOMPARE(other.command("cd " + b), QStringLiteral("ok"));
    // Folder b has no ini of its own, so the port is empty there.
    QCOMPARE(other.command("port"), QStringLiteral("port="));
    WorkbenchProcess again;
    QVERIFY(again.startProcess());
    QCOMPARE(again.command("cd " + a), QStringLiteral("ok"));
    QCOMPARE(again.command("port"), QStringLiteral("port=/dev/ttyS1"));
}

void tst_Workbench::messageBoxes_data()
{
    // withArgument chooses whether a file name pointer or null is passed; icon is stored as an int
    // for the data table.
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("withArgument");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informative");
    QTest::addColumn<int>("icon");
    QTest::newRow("3 tagname") << 3 << false << "Tagname Used. Code: 3"
                               << "This tagname is used before. Please select another one."
                               << int(QMessageBox::Warning);
    QTest::newRow("7 with file") << 7 << true << "File Error. Code: 7" << "File is broken: page1.sca"
                                 << int(QMessageBox::Warning);
    // With a null argument the informative text stops after "File is broken: ".
    QTest::newRow("7 without") << 7 << false << "File Error. Code: 7" << "File is broken: " << int(QMessageBox::Warning);
    QTest::newRow("8 init ok") << 8 << false << "Database Init Ok" << "Project database is created succesfully"
                               << int(QMessageBox::Information);
    // Unknown codes, negative ones included, still give one box with Ok, but with an empty title
    // part, no informative text and no icon.
    QTest::newRow("9 unknown") << 9 << false << ". Code: 9" << "" << int(QMessageBox::NoIcon);
    QTest::newRow("-1 negative") << -1 << false << ". Code: -1" << "" << int(QMessageBox::NoIcon);
}

void tst_Workbench::messageBoxes()
{
    QFETCH(int, code);
    QFETCH(bool, withArgument);
    QString argument = QStringLiteral("page1.sca");
    const QList<BoxSeen> boxes =
        answerBoxesDuring([&] { OutputMessage::message(code, withArgument ? &argument : nullptr); });
    QCOMPARE(boxes.size(), 1);
    QTEST(boxes[0].text, "text");
    QTEST(boxes[0].informative, "informative");
    QTEST(int(boxes[0].icon), "icon");
    QCOMPARE(boxes[0].standard, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(boxes[0].buttonCount, 1);
}

void tst_Workbench::eventLog()
{
    const QString log = m_home + QStringLiteral("/zentriplexlog.txt");
    // The logger is switched off first, so state left by earlier code does not matter. Both
    // logData overloads then write nothing, and the home folder stays empty.
    EventLogger::deactivate();
    EventLogger::logData("nothing");
    EventLogger::logData(DEBUG_TEXT, QStringLiteral("nothing"));
    QVERIFY(QDir(m_home).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // Unwritable: the entry is lost, and the marker waits for the next one.
    // (a folder in its place: tests may run as root, who writes anything)
    QVERIFY(QDir().mkpath(log));
    // Turning on the switch in the settings enables logging without calling activate.
    ProgramSettings settings; // its switch drives the log
    settings.setWriteLogFile(true);
    {
        testsupport::LogCapture capture;
        EventLogger::logData(DEBUG_TEXT, QStringLiteral("lost"));
        QCOMPARE(capture.count(QStringLiteral("File open error")), 1);
    }
    QVERIFY(QDir().rmdir(log));

    EventLogger::logData(DEBUG_LOADING_BLOCK, 17);
    // With the switch off, "while off" is dropped; it appears nowhere in the file.
    settings.setWriteLogFile(false);
    EventLogger::logData(DEBUG_TEXT, QStringLiteral("while off"));
    EventLogger::activate();
    EventLogger::logData(DEBUG_TEXT, QStringLiteral("abc"));
    EventLogger::logData(DEBUG_TEXT, QStringLiteral("Pompa basıncı"));

    WorkbenchProcess second;
    QVERIFY(second.startProcess());
    QCOMPARE(second.command("log from second"), QStringLiteral("ok"));

    QStringList lines = QString::fromUtf8(readFile(log)).split('\n');
    // Splitting on '\n' leaves one empty string after the final line end; it is removed before
    // counting.
    QCOMPARE(lines.takeLast(), QString()); // the file ends with a line end
    QCOMPARE(lines.size(), 10);
    for (int i : {1, 3, 4, 5, 7, 9})
        QVERIFY2(timeStamp.match(lines[i]).hasMatch(), qPrintable(lines[i]));
    const auto rest = [&lines](int i) { return lines[i].mid(9); };
    QCOMPARE(lines[0], QString());
    QCOMPARE(rest(1), QStringLiteral("### NEW_SESSION ###"));
    QCOMPARE(lines[2], QString());
    QCOMPARE(rest(3), QStringLiteral("Debug: Loading Block With Number : 17"));
    QCOMPARE(rest(4), QStringLiteral("Debug: abc"));
    QCOMPARE(rest(5), QStringLiteral("Debug: Pompa basıncı"));
    QCOMPARE(lines[6], QString());
    QCOMPARE(rest(7), QStringLiteral("### NEW_SESSION ###"));
    QCOMPARE(lines[8], QString());
    QCOMPARE(rest(9), QStringLiteral("Debug: from second"));
    // Switched off again so later tests in this process write no log.
    EventLogger::deactivate();
}

void tst_Workbench::debugWindowKeepsLines()
{
    // A single shared window, hidden until something is written to it.
    DebuggerWin *win = DebuggerWin::instance();
    QVERIFY(!win->isVisible());
    win->write(QStringLiteral("first"));
    QVERIFY(win->isVisible());
    QVERIFY(!win->isModal());
    // The close button only hides the window: the next write shows it again, and the text keeps
    // the earlier line, joined by a newline.
    QTest::mouseClick(win->findChild<QPushButton *>(QStringLiteral("pushButton_close")), Qt::LeftButton);
    QVERIFY(!win->isVisible());
    win->write(QStringLiteral("second"));
    QVERIFY(win->isVisible());
    QCOMPARE(win->findChild<QTextEdit *>(QStringLiteral("textEdit_out"))->toPlainText(),
             QStringLiteral("first\nsecond"));
    QCOMPARE(DebuggerWin::instance(), win);
    delete win;
}

void tst_Workbench::fileWatcher()
{
    // Only path is watched; next and later hold prepared contents that the helper puts in its
    // place.
    const QString path = m_cwd->filePath(QStringLiteral("project.tgch"));
    const QString next = m_cwd->filePath(QStringLiteral("next.tgch"));
    const QString later = m_cwd->filePath(QStringLiteral("later.tgch"));
    QVERIFY(writeFile(next, tagFile({"Flow", "Level"})));
    QVERIFY(writeFile(later, tagFile({"Pressure"})));

    // Watching a path that does not exist yet gives no data. Calling setFile again once the file
    // exists loads and watches it without emitting the update signal.
    TagChFileWatcher watcher(path);
    QVERIFY(!watcher.tagChData());
    QVERIFY(writeFile(path, tagFile({"Tank"})));
    QSignalSpy updated(&watcher, &TagChFileWatcher::tgchFileUpdated);
    watcher.setFile(path); // now it exists and is watched
    QCOMPARE(tagNames(watcher.tagChData()), QStringList({"Tank"}));
    QCOMPARE(updated.count(), 0);

    WorkbenchProcess editor;
    QVERIFY(editor.startProcess());
    // The helper process replaces the watched file with next's contents, which must produce
    // exactly one update.
    QCOMPARE(editor.command("replace " + path + " " + next), QStringLiteral("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, testsupport::HangMs);
    QCOMPARE(tagNames(watcher.tagChData()), QStringList({"Flow", "Level"}));

    // The replaced file is watched again: a later save is noticed too.
    QCOMPARE(editor.command("replace " + path + " " + later), QStringLiteral("ok"));
    // A second replacement is noticed too, so the watch survives a replaced file.
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 2, testsupport::HangMs);
    QCOMPARE(tagNames(watcher.tagChData()), QStringList({"Pressure"}));

    // A save in place (truncate, then write) may come as one or two notices;
    // the tree follows the last.
    {
        QFile inPlace(path);
        QVERIFY(inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate));
        inPlace.write(tagFile({"Valve"}));
    }
    // This waits on the names rather than the count, because an in-place save may come as one or
    // two notices.
    QTRY_COMPARE_WITH_TIMEOUT(tagNames(watcher.tagChData()), QStringList({ "Valve" }), testsupport::HangMs);
    QVERIFY(updated.count() >= 3);
}

void tst_Workbench::chooseaUID_data()
{
    QTest::addColumn<QString>("uids");
    QTest::addColumn<int>("expected");
    // Expected results: no ids gives 0, "1 2" gives the lowest unused id 0, "0 1 3" gives the gap
    // 2, and the duplicated "0 0" gives 1.
    QTest::newRow("none") << "" << 0;
    QTest::newRow("1 2") << "1 2" << 0;
    QTest::newRow("0 1 3") << "0 1 3" << 2;
    QTest::newRow("0 0") << "0 0" << 1;
}

void tst_Workbench::chooseaUID()
{
    QFETCH(QString, uids);
    QFETCH(int, expected);
    QByteArray xml = "<scadaObjectTypes>";
    // SkipEmptyParts means the empty row writes no object at all.
    for (const QString &uid : uids.split(' ', Qt::SkipEmptyParts))
        xml += "<object name=\"o\"><objectUID>" + uid.toUtf8() + "</objectUID></object>";
    xml += "</scadaObjectTypes>";
    const QString lib = m_cwd->filePath(QStringLiteral("lib.xml"));
    QVERIFY(writeFile(lib, xml));
    workbench::ScadaEngine engine;
    QVERIFY(engine.readLibDir(lib));
    QCOMPARE(engine.chooseaUID(), expected);
    // The id just handed out counts as used, so the next call returns a different one.
    QVERIFY(engine.chooseaUID() != expected); // handed-out ids are recorded
}

void tst_Workbench::libraryFiles()
{
    // Constructing the engine creates the images folder under home even when there is no user
    // library.
    workbench::ScadaEngine engine; // no "userlib.xml" in the home folder
    QVERIFY(QDir(m_home + QStringLiteral("/Zentriplex/images")).exists());
    // The number of objects the engine starts with, used as the base for the counts below.
    const int shipped = engine.getLibObjects()->size();

    // A folder that merely has a .xml name; the library file is lib.xml inside it.
    const QString shippedDir = m_cwd->filePath(QStringLiteral("objlib.xml"));
    QVERIFY(QDir().mkpath(shippedDir));
    QVERIFY(writeFile(shippedDir + QStringLiteral("/lib.xml"),
                      "<scadaObjectTypes><object name=\"valve\"><objectCategory>Valves</objectCategory>"
                      "<objectUID>4</objectUID><width>40</width><m_val>3</m_val>"
                      "<image1>a.png</image1><image3>c.png</image3></object></scadaObjectTypes>"));
    QVERIFY(engine.readLibDir(shippedDir + QStringLiteral("/lib.xml")));
    // A root with no object elements reads as success; truncated XML fails, and a missing file
    // fails with one log line.
    QVERIFY(writeFile(m_cwd->filePath("empty.xml"), "<scadaObjectTypes><item/></scadaObjectTypes>"));
    QVERIFY(engine.readLibDir(m_cwd->filePath("empty.xml")));
    QVERIFY(writeFile(m_cwd->filePath("broken.xml"), "<scadaObjectTypes><object name=\"x\">"));
    QVERIFY(!engine.readLibDir(m_cwd->filePath("broken.xml")));
    {
        testsupport::LogCapture capture;
        QVERIFY(!engine.readLibDir(m_cwd->filePath("missing.xml")));
        QCOMPARE(capture.count(QStringLiteral("dosya acilamadi")), 1);
    }
    // Of the files read, only the valve had an id (4), so 0 is still free.
    QCOMPARE(engine.chooseaUID(), 0); // only uid 4 was read

    // A further read appends without rebuilding the all-objects list; adding
    // rebuilds it with the shipped "valve" among the library objects.
    QCOMPARE(engine.getLibObjects()->size(), shipped);
    auto *pump = new ScadaLibObject;
    pump->name = QStringLiteral("pump");
    // The pump has no images; its box is answered and then ignored.
    answerBoxesDuring([&] { engine.addUserObject(pump); });
    const QList<ScadaLibObject *> all = *engine.getLibObjects();
    // The rebuilt list holds the starting objects, then the valve read earlier, then the pump
    // last.
    QCOMPARE(all.size(), shipped + 2);
    const ScadaLibObject *valve = all.at(shipped);
    QCOMPARE(valve->name, QStringLiteral("valve"));
    QVERIFY(!valve->isUserObject);
    // image1 comes back with an "images/" prefix; image3 is not listed when there is no image2.
    QCOMPARE(valve->images, QStringList({"images/a.png"}));
    QCOMPARE(valve->width, 40);
    QCOMPARE(valve->mVal, 3.0f);
    QCOMPARE(all.last(), pump);
}

void tst_Workbench::addUserObject()
{
    // The source image lies outside the user library, so adding the object must copy it.
    const QString source = m_cwd->filePath(QStringLiteral("elsewhere/pump.png"));
    QVERIFY(QDir().mkpath(QFileInfo(source).path()));
    QVERIFY(writeFile(source, "PNG-pump"));
    const QString userLib = m_home + QStringLiteral("/Zentriplex/");
    {
        workbench::ScadaEngine engine;
        auto *pump = new ScadaLibObject;
        pump->name = QStringLiteral("Pump");
        pump->category = QStringLiteral("Pumps");
        pump->isUserObject = true;
        pump->width = 50;
        pump->images << source;
        // Adding copies the image into images/, rewrites the object's image path relative to it,
        // writes userlib.xml with an XML header and shows one success box.
        const QList<BoxSeen> boxes = answerBoxesDuring([&] { engine.addUserObject(pump); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Object Pump is succesfully added under Pumps category"));
        QCOMPARE(pump->images, QStringList({"images/pump.png"}));
        QCOMPARE(readFile(userLib + QStringLiteral("images/pump.png")), QByteArray("PNG-pump"));
        const QByteArray xml = readFile(userLib + QStringLiteral("userlib.xml"));
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        QVERIFY(xml.contains("<image1>pump.png</image1>"));
    }
    {
        // A new engine reloads userlib.xml from home. Name, category, user flag and image come
        // back, but the width of 50 returns as 0, as do objectType and mVal.
        workbench::ScadaEngine engine;
        const QList<ScadaLibObject *> objects = *engine.getLibObjects();
        QCOMPARE(objects.size(), 1);
        const ScadaLibObject *back = objects[0];
        QCOMPARE(back->name, QStringLiteral("Pump"));
        QCOMPARE(back->category, QStringLiteral("Pumps"));
        QVERIFY(back->isUserObject);
        QCOMPARE(back->images, QStringList({"images/pump.png"}));
        QCOMPARE(back->width, 0);
        QCOMPARE(back->objectType, 0);
        QCOMPARE(back->mVal, 0.0f);

        // An image that already is the target stays as it is.
        auto *again = new ScadaLibObject;
        again->name = QStringLiteral("Pump2");
        // The image path already points at the copy in the library, so nothing is copied and the
        // file keeps its bytes; the object gets uid 1.
        again->images << userLib + QStringLiteral("images/pump.png");
        answerBoxesDuring([&] { engine.addUserObject(again); });
        QCOMPARE(readFile(userLib + QStringLiteral("images/pump.png")), QByteArray("PNG-pump"));
        QCOMPARE(again->uid, 1);

        // A library that cannot be written is reported, not announced as added.
        const QByteArray before = readFile(userLib + QStringLiteral("userlib.xml"));
        auto *third = new ScadaLibObject;
        // A 64 KiB name makes the library file far larger than the 8 KiB limit.
        third->name = QString(64 * 1024, QLatin1Char('F')); // well past the limit below
        QList<BoxSeen> boxes;
        {
            testsupport::LogCapture capture;
            // While the limit is in force, writing userlib.xml fails, which is logged once.
            testsupport::FileSizeLimit full(8 * 1024); // a full disk: root writes through permissions
            boxes = answerBoxesDuring([&] { engine.addUserObject(third); });
            QCOMPARE(capture.count(QStringLiteral("dosya acilamadi")), 1);
        }
        // The failure gives one warning box naming userlib.xml and leaves the file unchanged. The
        // object is still added to the in-memory list, which now holds three objects.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Warning);
        QVERIFY2(boxes[0].text.contains(QStringLiteral("userlib.xml")), qPrintable(boxes[0].text));
        QCOMPARE(readFile(userLib + QStringLiteral("userlib.xml")), before);
        QCOMPARE(engine.getLibObjects()->size(), 3);
    }
}

// QTEST_MAIN creates the application object the widget tests need; the moc include below is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_Workbench)
#include "tst_workbench.moc"
