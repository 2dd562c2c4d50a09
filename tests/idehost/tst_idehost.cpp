// The IDE host stand-in driven in-process: plug-in loading and shutdown,
// commands across contexts, editors by MIME type, auto-save and reloads,
// the New File dialog, projects across libraries, and the window itself.

#include "aggregation/aggregate.h"
#include "core/actioncontainer.h"
#include "core/actionmanager.h"
#include "core/basefilewizard.h"
#include "core/command.h"
#include "core/documentmanager.h"
#include "core/editormanager.h"
#include "core/icontext.h"
#include "core/icore.h"
#include "core/idocument.h"
#include "core/ieditor.h"
#include "core/ieditorfactory.h"
#include "core/mainwindow.h"
#include "core/mimedatabase.h"
#include "core/modemanager.h"
#include "core/navigationwidget.h"
#include "core/newfiledialog.h"
#include "core/iwizard.h"
#include "extensionsystem/iplugin.h"
#include "extensionsystem/pluginmanager.h"
#include "projectexplorer/sessionmanager.h"
#include "utils/filenamevalidatinglineedit.h"
#include "utils/hostassert.h"
#include "utils/pathchooser.h"

#include "projectdata.h"
#include "tagchannelitemmodel.h"
#include "zentriplexmanager.h"
#include "zentriplexproject.h"

#include "testsupport.h"
#include "modalanswerer.h"

#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWizard>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Core;

namespace {

// Reads the list that pluginLog() in pluginLog.h appends to. It is kept as a property of the
// single application object, so plug-in code and this test share it, and it is empty until a line
// is written.
QStringList pluginLog()
{
    return qApp->property("pluginLog").toStringList();
}

// QVERIFY inside this void helper returns from the helper only: a failed write is recorded, but
// the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(testsupport::replaceFile(path, bytes));
}


// Declares application/s-editor for *.sca files as a subtype of application/xml. init() clears the
// MIME database, so a test that opens .sca files adds this again through loadEditorPlugin().
const QByteArray pageMime = "<?xml version=\"1.0\"?>\n"
                            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                            "  <mime-type type=\"application/s-editor\">\n"
                            "    <sub-class-of type=\"application/xml\"/>\n"
                            "    <comment>Halvoren Scada Files</comment>\n"
                            "    <glob pattern=\"*.sca\"/>\n"
                            "  </mime-type>\n"
                            "</mime-info>\n";


// A project folder of two pages and a components folder.
void writeProject(const QString &dir)
{
    // The Name key becomes the project's display name, which projectsAcrossLibraries() checks as
    // Boiler House.
    writeFile(dir + "/project.ini", "[General]\nName=Boiler House\nPageOrder=003-001\nComponentsDir=components\n");
    writeFile(dir + "/pages/overview.sca", testsupport::onePageFile(1, "Overview", 7));
    writeFile(dir + "/pages/pumps.sca", testsupport::onePageFile(3, "Pumps", 8));
    // Made explicitly because no file is written into it.
    QDir().mkpath(dir + "/components");
}

} // namespace

// init() and cleanup() rebuild the window and the temporary folder around every slot, so each test
// starts with its own window, plug-ins and files.
class tst_IdeHost : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadingAndShutdown();
    void commandsFollowTheFocus();
    void hostCommandsAndMenus();
    void editorsByMimeType();
    void editorSwitchesAndClose();
    void modifiedDocumentsAskFirst();
    void autoSave();
    void reloadAfterOutsideChange();
    void newFileDialogRunsTheWizard();
    void aggregatesInThePool();
    void fileNameValidation_data();
    void fileNameValidation();
    void pathChooserValidity();
    void projectsAcrossLibraries();
    void screenshots();

private:
    // Writes the file into the test's temporary folder and opens it. The result is whatever
    // openEditor() gives, which is null for a refused open. The default content is a minimal XML
    // element.
    IEditor *openTestFile(const QString &name, const QByteArray &content = "<x/>");
    void loadEditorPlugin();

    // Holds every file a test writes; openTestFile() and loadEditorPlugin() resolve names against
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Destroying it shuts the loaded plug-ins down, which loadingAndShutdown() relies on.
    std::unique_ptr<MainWindow> m_window;
};

void tst_IdeHost::init()
{
    // Emptied first, so counts such as the single editor initialize line see only this test's
    // entries.
    qApp->setProperty("pluginLog", QStringList());
    m_dir = std::make_unique<QTemporaryDir>();
    // The MIME database is static and outlives windows, so types an earlier test added through
    // loadEditorPlugin() are dropped before this one.
    MimeDatabase::clear();
    m_window = std::make_unique<MainWindow>();
}

void tst_IdeHost::cleanup()
{
    // Destroying the window runs the plug-in shutdown while the folder with the test's files still
    // exists.
    m_window.reset();
    // Hooks set by a test are reset to empty. Some capture locals by reference, as in
    // newFileDialogRunsTheWizard(), and would dangle in a later test.
    MainWindow::setFileChooser({});
    MainWindow::setDialogRunner({});
    BaseFileWizard::setDialogRunner({});
    m_dir.reset();
}

void tst_IdeHost::loadEditorPlugin()
{
    // Plug-ins load before the MIME file is added, and any load error fails here.
    m_window->loadPlugins({EDITOR_PLUGIN});
    QVERIFY(m_window->pluginManager()->errors().isEmpty());
    const QString mime = m_dir->filePath("s-editor.xml");
    writeFile(mime, pageMime);
    QString error;
    // The error text the database fills in is shown when the add fails.
    QVERIFY2(MimeDatabase::addMimeTypes(mime, &error), qPrintable(error));
}

IEditor *tst_IdeHost::openTestFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir->filePath(name);
    writeFile(path, content);
    return EditorManager::openEditor(path);
}

// Files load in list order; another interface id is refused by name, a
// failed initialize() is reported and skips extensionsInitialized(); at
// shutdown auto-released objects go before the plug-ins, each once.
void tst_IdeHost::loadingAndShutdown()
{
    testsupport::LogCapture log;
    // Load order follows this list. The foreign plug-in's constructor would log a built line, and
    // its absence below shows it is refused before an instance is made.
    m_window->loadPlugins({PLAIN_PLUGIN, FOREIGN_PLUGIN, EDITOR_PLUGIN, FAILING_PLUGIN});
    // All initialize() calls come first, in list order. Then extensionsInitialized() runs in the
    // same order, without the failing plug-in.
    QCOMPARE(pluginLog(), QStringList({"plain: initialize", "editor: initialize", "failing: initialize",
                                       "plain: extensionsInitialized", "editor: extensionsInitialized"}));
    const QStringList errors = m_window->pluginManager()->errors();
    // There is one error each for the foreign file and the failing file, in list order.
    QCOMPARE(errors.size(), 2);
    QVERIFY(errors.at(0).contains(FOREIGN_PLUGIN));
    QVERIFY(errors.at(0).contains("org.example.NotOurs"));
    QVERIFY(errors.at(1).contains(FAILING_PLUGIN));
    QVERIFY(errors.at(1).contains("refuses on purpose"));
    // The three are plain, editor and failing. The failing plug-in stays listed and is deleted at
    // shutdown, as the second log shows.
    QCOMPARE(m_window->pluginManager()->plugins().size(), 3);
    m_window->loadPlugins({EDITOR_PLUGIN}); // once is enough
    QCOMPARE(m_window->pluginManager()->plugins().size(), 3);
    // A second load of the same path adds an error instead of a fourth plug-in.
    QVERIFY(m_window->pluginManager()->errors().last().contains("loaded already"));
    QCOMPARE(pluginLog().count("editor: initialize"), 1);
    // The editor plug-in put its factory into the object pool.
    QVERIFY(ExtensionSystem::PluginManager::getObject<IEditorFactory>());

    // Cleared so that the next list holds the shutdown alone.
    qApp->setProperty("pluginLog", QStringList());
    // Shutdown trace: aboutToShutdown() runs in reverse load order, editor then plain, with none
    // for the failing plug-in. Then the auto-released objects go, the editor's then plain's. Then
    // the plug-ins themselves go: failing, editor, plain.
    m_window.reset();
    // The factory's parent is the editor plug-in's private part: released
    // first, it leaves that parent, so the plug-in's end deletes it no more.
    QCOMPARE(pluginLog(), QStringList({"editor: aboutToShutdown", "plain: aboutToShutdown", "editor: factory deleted",
                                       "plain: object deleted", "failing: deleted", "editor: deleted",
                                       "plain: deleted"}));
}

// One id from two contexts: the proxy runs the action of the focused widget.
void tst_IdeHost::commandsFollowTheFocus()
{
    QWidget window;
    auto *left = new QLineEdit(&window);
    auto *right = new QLineEdit(&window);
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(left);
    layout->addWidget(right);
    window.show();
    // Focus only counts inside the active window, so the window is made active and the test waits
    // for it.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window, testsupport::HangMs));

    // These are stack objects, so they are removed from ICore at the end, before they are
    // destroyed.
    IContext leftContext, rightContext;
    leftContext.setContext(Context("Test.Left"));
    leftContext.setWidget(left);
    rightContext.setContext(Context("Test.Right"));
    rightContext.setWidget(right);
    ICore::addContextObject(&leftContext);
    ICore::addContextObject(&rightContext);
    QAction leftAction("left"), rightAction("right");
    QSignalSpy leftRuns(&leftAction, &QAction::triggered), rightRuns(&rightAction, &QAction::triggered);
    Command *c = ActionManager::registerAction(&leftAction, "Test.Shared", leftContext.context());
    // Registering the second action under the same id returns the same Command, whose proxy action
    // picks one of the two by focus.
    QCOMPARE(ActionManager::registerAction(&rightAction, "Test.Shared", rightContext.context()), c);

    right->setFocus();
    // Focus arrives through events, so it is polled.
    QTRY_VERIFY_WITH_TIMEOUT(right->hasFocus(), testsupport::HangMs);
    // Triggering the proxy runs only the action whose context widget has focus: the right one
    // here, the left one below.
    c->action()->trigger();
    QCOMPARE(rightRuns.count(), 1);
    QCOMPARE(leftRuns.count(), 0);
    left->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(left->hasFocus(), testsupport::HangMs);
    c->action()->trigger();
    QCOMPARE(leftRuns.count(), 1);
    QCOMPARE(rightRuns.count(), 1);

    // The page editor unregisters by the proxy before it registers again.
    ActionManager::unregisterAction(ActionManager::command("Test.Shared")->action(), "Test.Shared");
    // The command stays registered under its id, but it is inactive and its proxy is disabled.
    QCOMPARE(ActionManager::command("Test.Shared"), c);
    QVERIFY(!c->isActive());
    QVERIFY(!c->action()->isEnabled());
    c->action()->trigger();
    // A disabled proxy runs nothing, so the total stays at the two earlier runs.
    QCOMPARE(leftRuns.count() + rightRuns.count(), 2);
    ActionManager::registerAction(&rightAction, "Test.Shared", rightContext.context());
    // The key sequence set on the Command shows on the proxy action once it is registered again.
    c->setDefaultKeySequence(QKeySequence::Delete);
    QCOMPARE(c->action()->shortcut(), QKeySequence(QKeySequence::Delete));
    ICore::removeContextObject(&leftContext);
    ICore::removeContextObject(&rightContext);
}

void tst_IdeHost::hostCommandsAndMenus()
{
    // An unknown id gives a null command.
    QVERIFY(!ActionManager::command("No.Such.Id"));
    // These are commands the host itself registers, present before any plug-in loads.
    for (const char *id : {"Brastonique.Undo", "Brastonique.Redo", "Brastonique.SelectAll", "Brastonique.PrintPreview",
                           "Brastonique.Copy", "Brastonique.Paste", "Brastonique.Cut", "Brastonique.Save",
                           "Brastonique.SaveAs"})
        QVERIFY2(ActionManager::command(id), id);

    QStringList menus;
    // Menu titles carry their & mnemonic, hence &File and &Help.
    for (QAction *a : m_window->menuBar()->actions())
        menus << a->text();
    QVERIFY(menus.contains("&File"));
    QVERIFY(menus.contains("&Help"));
    for (const char *container : {"Brastonique.Menu.File", "Brastonique.Menu.Help"}) {
        ActionContainer *menu = ActionManager::actionContainer(container);
        QVERIFY(menu);
        QAction action("entry");
        // Each pass builds a distinct id, for example Test.In.Brastonique.Menu.File. The global
        // context makes the command active without any focused widget.
        Command *c = ActionManager::registerAction(&action, Id(QByteArray("Test.In.") + container), Context(Constants::C_GLOBAL));
        menu->addAction(c);
        // The menu holds the command's proxy action, not the registered action itself.
        QVERIFY(menu->menu()->actions().contains(c->action()));
        QSignalSpy runs(&action, &QAction::triggered);
        c->action()->trigger();
        // Triggering the proxy reaches the registered action exactly once.
        QCOMPARE(runs.count(), 1);
    }

    // Save writes the current document through it.
    loadEditorPlugin();
    IEditor *e = openTestFile("doc.sca");
    QVERIFY(e);
    // Invoked by name through the meta-object, since the document's class is not declared in this
    // test.
    QMetaObject::invokeMethod(e->document(), "setModified", Q_ARG(bool, true));
    // Save acts on the current editor, the one just opened. It clears the modified flag and leaves
    // the saved marker at the end of the file.
    ActionManager::command("Brastonique.Save")->action()->trigger();
    QVERIFY(pluginLog().contains("save doc.sca"));
    QVERIFY(!e->document()->isModified());
    QVERIFY(testsupport::readFile(m_dir->filePath("doc.sca")).endsWith("<!-- saved -->"));
}

// "*.sca" reaches the factory of its parent type; plain XML and text go to
// the host's viewer; a refused open leaves nothing behind; an open file
// comes to the front.
void tst_IdeHost::editorsByMimeType()
{
    loadEditorPlugin();
    QSignalSpy opened(EditorManager::instance(), &EditorManager::editorOpened);
    // x.sca matches the glob of application/s-editor, which loadEditorPlugin() added.
    IEditor *page = openTestFile("x.sca");
    QVERIFY(page);
    QCOMPARE(page->id().toString(), QString("Test.Editor"));
    QCOMPARE(page->preferredModeType().uniqueIdentifier(), 70);
    // Opening the page editor also switched to the Edit mode.
    QCOMPARE(ModeManager::currentMode(), Id("Edit"));
    IEditor *xml = openTestFile("y.xml");
    QVERIFY(xml);
    QCOMPARE(xml->id().toString(), QString("Brastonique.TextViewer"));
    // XML and text files that have no plug-in editor go to the host's read-only viewer, which
    // shows the file's text as written.
    QVERIFY(qobject_cast<QPlainTextEdit *>(xml->widget())->isReadOnly());
    QCOMPARE(qobject_cast<QPlainTextEdit *>(xml->widget())->toPlainText(), QString("<x/>"));
    QCOMPARE(openTestFile("notes.txt")->id().toString(), QString("Brastonique.TextViewer"));
    // There is one editorOpened signal per successful open.
    QCOMPARE(opened.count(), 3);

    // Counts test editor widgets anywhere in the application, so a refused open that left a widget
    // behind would show.
    auto editorWidgets = [] {
        int n = 0;
        for (QWidget *w : QApplication::allWidgets())
            n += w->objectName() == QLatin1String("TestEditorWidget");
        return n;
    };
    const int before = EditorManager::openedEditors().size();
    const int widgets = editorWidgets();
    // This content makes the test editor refuse the file: null comes back, and neither the editor
    // list nor the widget count grows.
    QVERIFY(!openTestFile("broken.sca", "FAIL: does not open"));
    QCOMPARE(EditorManager::openedEditors().size(), before);
    QCOMPARE(editorWidgets(), widgets);

    // Opening a path that is already open returns the same editor and makes it current without
    // adding an editor; the request is still recorded.
    QCOMPARE(EditorManager::openEditor(m_dir->filePath("x.sca")), page);
    QCOMPARE(EditorManager::currentEditor(), page);
    QCOMPARE(EditorManager::openedEditors().size(), before);
    QCOMPARE(EditorManager::requestedFileNames().last(), m_dir->filePath("x.sca"));
}

// currentEditorChanged once per switch; closing deletes widget, editor and
// document once each.
void tst_IdeHost::editorSwitchesAndClose()
{
    loadEditorPlugin();
    IEditor *a = openTestFile("a.sca");
    IEditor *b = openTestFile("b.sca");
    QVERIFY(a && b);
    QSignalSpy switches(EditorManager::instance(), &EditorManager::currentEditorChanged);
    // b, opened last, is current. The first activation of a is one switch, while activating a
    // again and reopening a.sca add none.
    EditorManager::activateEditor(a);
    EditorManager::activateEditor(a);
    EditorManager::openEditor(m_dir->filePath("a.sca"));
    QCOMPARE(switches.count(), 1);
    QCOMPARE(switches.at(0).at(0).value<IEditor *>(), a);
    EditorManager::instance()->editorArea()->setCurrentWidget(b->widget()); // a click on the tab
    // Changing the tab widget's page also reports a switch.
    QCOMPARE(switches.count(), 2);
    QCOMPARE(EditorManager::currentEditor(), b);

    QSignalSpy widgetGone(b->widget(), &QObject::destroyed), editorGone(b, &QObject::destroyed),
        documentGone(b->document(), &QObject::destroyed);
    // Closing deletes b's widget, editor and document, each once. It also makes a current, which
    // is the third switch.
    QVERIFY(EditorManager::closeEditor(b));
    QCOMPARE(widgetGone.count(), 1);
    QCOMPARE(editorGone.count(), 1);
    QCOMPARE(documentGone.count(), 1);
    QCOMPARE(EditorManager::currentEditor(), a);
    QCOMPARE(switches.count(), 3);
    // a's document is still registered.
    QVERIFY(!DocumentManager::documents().isEmpty());
    QVERIFY(EditorManager::closeEditor(a));
    // Closing the last editor reports a switch to no editor.
    QCOMPARE(switches.last().at(0).value<IEditor *>(), nullptr);
    QVERIFY(DocumentManager::documents().isEmpty());
}

// Close (Ctrl+W), a tab's close button and Quit (Ctrl+Q) ask Save / Discard
// / Cancel for a modified document: Cancel keeps it, Save saves it first,
// Discard drops the changes. Unmodified ones go without a question.
void tst_IdeHost::modifiedDocumentsAskFirst()
{
    loadEditorPlugin();
    // Shown so that close() acts on a visible window and isVisible() below can tell a cancelled
    // quit from a completed one.
    m_window->show();
    // Builds a handler that clicks the given button of the next message box. Each ModalAnswerer
    // takes such handlers and records the box texts and how many boxes it answered.
    auto click = [](QMessageBox::StandardButton which) {
        return [which](QWidget *w) { qobject_cast<QMessageBox *>(w)->button(which)->click(); };
    };
    IEditor *a = openTestFile("a.sca");
    IEditor *b = openTestFile("b.sca");
    IEditor *c = openTestFile("c.sca");
    QVERIFY(a && b && c);
    QMetaObject::invokeMethod(a->document(), "setModified", Q_ARG(bool, true));
    QMetaObject::invokeMethod(b->document(), "setModified", Q_ARG(bool, true));
    // A QPointer turns null when its editor is deleted, which shows whether a close went through.
    QPointer<IEditor> pa(a), pb(b), pc(c);
    QAction *close = ActionManager::command(Constants::CLOSE)->action();
    QCOMPARE(close->shortcut(), QKeySequence(QKeySequence::Close));

    // Close acts on the current editor, so a is brought to the front first.
    EditorManager::activateEditor(a);
    {
        testsupport::ModalAnswerer answers({click(QMessageBox::Cancel)});
        // Cancel keeps a open and unsaved.
        close->trigger();
        QCOMPARE(answers.texts, QStringList({"a.sca has unsaved changes. Do you want to save them?"}));
    }
    QVERIFY(pa);
    {
        testsupport::ModalAnswerer answers({click(QMessageBox::Save)});
        // Save writes a, then closes it.
        close->trigger();
        QCOMPARE(answers.answered, 1);
    }
    QVERIFY(!pa);
    QVERIFY(pluginLog().contains("save a.sca"));

    // Quit: Cancel keeps the window and the page, Discard lets it go unsaved.
    {
        testsupport::ModalAnswerer answers({click(QMessageBox::Cancel)});
        // Cancel in the quit question refuses the close event, so close() returns false.
        QVERIFY(!m_window->close());
        QCOMPARE(answers.answered, 1);
    }
    QVERIFY(m_window->isVisible() && pb);
    {
        testsupport::ModalAnswerer answers({click(QMessageBox::Discard)});
        // Discard lets the window close without saving b. c is not asked about, and a is already
        // closed. Closing does not delete the editors, so c still exists.
        QVERIFY(m_window->close());
        QCOMPARE(answers.answered, 1); // b only: c is unmodified
    }
    QVERIFY(!pluginLog().contains("save b.sca"));
    QVERIFY(pc);

    // A tab's close button on an unmodified page asks nothing.
    QTabWidget *area = EditorManager::instance()->editorArea();
    // Emitting the signal directly stands in for a click on c's close button.
    emit area->tabCloseRequested(area->indexOf(c->widget()));
    QVERIFY(!pc);
}

// Only modified documents that want it are auto-saved, to "<file>.autosave",
// on the period the host's settings give (1 s here).
void tst_IdeHost::autoSave()
{
    // The window is rebuilt after the setting is written, since the interval is read when
    // MainWindow is made.
    m_window.reset();
    {
        // Scoped so that the QSettings object writes the value out when it is destroyed, before
        // the window reads it.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Halvoren", "Zentriplex");
        settings.setValue("Host/AutoSaveInterval", 1);
    }
    m_window = std::make_unique<MainWindow>();
    // The setting is in seconds: 1 becomes 1000 ms.
    QCOMPARE(DocumentManager::instance()->autoSaveInterval(), 1000);
    loadEditorPlugin();
    // There are three cases. wants is modified and asks for auto-save, refuses is modified without
    // asking, and clean asks but is unmodified.
    IDocument *wants = openTestFile("wants.sca")->document();
    IDocument *refuses = openTestFile("refuses.sca")->document();
    IDocument *clean = openTestFile("clean.sca")->document();
    wants->setProperty("autoSave", true);
    clean->setProperty("autoSave", true);
    QMetaObject::invokeMethod(wants, "setModified", Q_ARG(bool, true));
    QMetaObject::invokeMethod(refuses, "setModified", Q_ARG(bool, true));
    // The auto-save writes to the file name with .autosave added and marks the call with auto in
    // the log.
    QTRY_VERIFY_WITH_TIMEOUT(pluginLog().contains("save wants.sca.autosave auto"), testsupport::HangMs);
    QVERIFY(QFile::exists(m_dir->filePath("wants.sca.autosave")));
    // An auto-save leaves the document modified.
    QVERIFY(wants->isModified());
    const QStringList saves = pluginLog().filter("save ");
    // Compared as a set, so repeated auto-saves of wants pass while any save of another file
    // fails.
    QVERIFY2(QSet<QString>(saves.begin(), saves.end()) == QSet<QString>({"save wants.sca.autosave auto"}),
             qPrintable(saves.join(", ")));
    // Removed so that later windows in this run do not read the one-second interval.
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Halvoren", "Zentriplex").remove("Host/AutoSaveInterval");
}

// Another process writes the file: a document asking for a silent reload
// gets reload(); the host's own save does not count as such a change.
void tst_IdeHost::reloadAfterOutsideChange()
{
    loadEditorPlugin();
    IEditor *own = openTestFile("own.sca");
    IEditor *other = openTestFile("other.sca");
    IEditor *asks = openTestFile("asks.sca");
    // asks.sca gets a different reloadBehavior property, and the test expects no reload for it.
    asks->document()->setProperty("reloadBehavior", 0);
    // This content is copied over two of the files below by an outside process.
    writeFile(m_dir->filePath("new.sca"), "<changed/>");

    EditorManager::activateEditor(own);
    // The host's own save of own.sca must not trigger a reload of it.
    QVERIFY(m_window->saveCurrent());
    // cp runs as a separate process, so the change comes from outside the host. asks.sca is
    // changed before other.sca.
    QVERIFY(QProcess::execute("cp", {m_dir->filePath("new.sca"), m_dir->filePath("asks.sca")}) == 0);
    QVERIFY(QProcess::execute("cp", {m_dir->filePath("new.sca"), m_dir->filePath("other.sca")}) == 0);
    // The watcher reports in order: by the last change, the earlier ones are in.
    QTRY_VERIFY_WITH_TIMEOUT(pluginLog().contains("reload other.sca"), testsupport::HangMs);
    QVERIFY(!pluginLog().contains("reload own.sca"));
    QVERIFY(!pluginLog().contains("reload asks.sca"));
    // Both editors are still open after the outside change.
    QVERIFY(other && asks);
}

// File > New File: the pool's wizards are listed, the chosen one writes its
// file (UTF-8 handed over as Latin-1 comes back as the same bytes) and the
// host opens it in the editor the wizard names.
void tst_IdeHost::newFileDialogRunsTheWizard()
{
    loadEditorPlugin();
    const QString target = m_dir->filePath("pages/new.sca");
    // The path where the test wizard writes its file, passed through an application property like
    // the plug-in log.
    qApp->setProperty("wizardTarget", target);
    QStringList listed;
    // Replaces the New File dialog's exec: it records the names of the wizards offered and
    // accepts.
    MainWindow::setDialogRunner([&listed](QDialog *d) {
        for (IWizard *w : static_cast<NewFileDialog *>(d)->wizards())
            listed << w->displayName();
        return int(QDialog::Accepted);
    });
    QString defaultPath;
    // Replaces the wizard's exec: it records the default path the wizard was given and accepts.
    BaseFileWizard::setDialogRunner([&defaultPath](QWizard *w) {
        defaultPath = w->property("defaultPath").toString();
        return int(QDialog::Accepted);
    });
    // The wizard's default path comes from this projects directory.
    DocumentManager::setProjectsDirectory(m_dir->path());
    // The New command drives the whole chain: dialog, wizard, file write and open.
    ActionManager::command(Constants::NEW)->action()->trigger();
    QCOMPARE(listed, QStringList({"Test Page"}));
    QCOMPARE(defaultPath, m_dir->path());
    QCOMPARE(testsupport::readFile(target), QStringLiteral("<page name=\"Çay\"/>").toUtf8());
    IEditor *e = EditorManager::currentEditor();
    QVERIFY(e);
    QCOMPARE(e->id().toString(), QString("Test.Editor"));
    QCOMPARE(e->document()->filePath(), target);
    // After the new file is created, the file dialog starts in the folder that holds it.
    QCOMPARE(DocumentManager::fileDialogInitialDirectory(), m_dir->filePath("pages"));
}

void tst_IdeHost::aggregatesInThePool()
{
    auto *aggregate = new Aggregation::Aggregate;
    auto *context = new IContext;
    auto *plain = new QObject;
    // Members of an aggregate answer queries for each other, and adding an object that is already
    // in it returns false.
    aggregate->add(plain);
    aggregate->add(context);
    QVERIFY(!aggregate->add(context));
    QCOMPARE(Aggregation::query<IContext>(plain), context);
    QCOMPARE(Aggregation::Aggregate::parentAggregate(context), aggregate);
    // Only plain is put into the pool, yet getObject<IContext>() finds context through plain's
    // aggregate.
    ExtensionSystem::PluginManager::addObject(plain);
    QCOMPARE(ExtensionSystem::PluginManager::getObject<IContext>(), context);
    delete context; // leaves the aggregate; the pool keeps plain
    QVERIFY(!Aggregation::query<IContext>(plain));
    QVERIFY(ExtensionSystem::PluginManager::allObjects().contains(plain));
    delete aggregate; // takes plain along, and the pool lets go of it
    QVERIFY(!ExtensionSystem::PluginManager::allObjects().contains(plain));

    // Counted relative to the current total, which earlier asserts may have raised; each
    // writeAssertLocation() call adds one.
    const int asserts = Utils::assertLocationCount();
    Utils::writeAssertLocation("\"core\" in file x.cpp, line 1");
    QCOMPARE(Utils::assertLocationCount(), asserts + 1);
}

void tst_IdeHost::fileNameValidation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "Pump" << true;
    QTest::newRow("with suffix") << "Pump.sca" << true;
    QTest::newRow("non-ASCII") << "Çay ocağı.sca" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("folder part") << "pages/Pump" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("wildcard") << "P*" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("trailing blank") << "Pump " << false;
    QTest::newRow("control character") << QString("a\tb") << false;
}

void tst_IdeHost::fileNameValidation()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    Utils::FileNameValidatingLineEdit edit;
    // Starting from a valid text, a valid name emits no validChanged and an invalid one emits it
    // once. An empty name, for example, gives a count of 1.
    edit.setText(QStringLiteral("start"));
    QSignalSpy changes(&edit, &Utils::FileNameValidatingLineEdit::validChanged);
    edit.setText(name);
    QCOMPARE(edit.isValid(), valid);
    QCOMPARE(changes.count(), valid ? 0 : 1);
}

void tst_IdeHost::pathChooserValidity()
{
    Utils::PathChooser chooser;
    QSignalSpy changes(&chooser, &Utils::PathChooser::validChanged);
    // validChanged fires on transitions only. Empty to folder is one, folder to missing path is
    // two, and missing path to a plain file is none, since both are invalid; a file is not a valid
    // path here.
    chooser.setPath(m_dir->path());
    QVERIFY(chooser.isValid());
    chooser.setPath(m_dir->filePath("missing"));
    QVERIFY(!chooser.isValid());
    writeFile(m_dir->filePath("file"), "x");
    chooser.setPath(m_dir->filePath("file"));
    QVERIFY(!chooser.isValid());
    QCOMPARE(changes.count(), 2);
    // Replaces the file dialog; this browser returns the temporary folder as the chosen path.
    Utils::PathChooser::setBrowser([this](QWidget *, const QString &, const QString &) { return m_dir->path(); });
    // The first push button the chooser holds is taken as its browse button.
    chooser.findChild<QPushButton *>()->click();
    // Reset before the checks, since a failed QCOMPARE returns from the test and would leave the
    // hook set.
    Utils::PathChooser::setBrowser({});
    QCOMPARE(chooser.path(), m_dir->path());
    QVERIFY(chooser.isValid());
}

// Two plug-ins and a project in one process: classes of the shared
// libraries cast across library borders, and the session finds the project.
void tst_IdeHost::projectsAcrossLibraries()
{
    auto *manager = new ProjectDeck::ZentriplexManager;
    // Put into the pool by the host before the plug-ins load.
    m_window->addHostObject(manager);
    m_window->loadPlugins({PLAIN_PLUGIN, EDITOR_PLUGIN});
    QCOMPARE(m_window->pluginManager()->plugins().size(), 2);
    QCOMPARE(ExtensionSystem::PluginManager::getObject<ProjectDeck::ZentriplexManager>(), manager);
    // The same object is found by its own class and by its project-manager interface.
    QCOMPARE(ExtensionSystem::PluginManager::getObject<ProjectExplorer::IProjectManager>(), manager);
    const QString folder = m_dir->filePath("boiler");
    writeProject(folder);
    QSignalSpy startup(ProjectExplorer::SessionManager::instance(),
                       &ProjectExplorer::SessionManager::startupProjectChanged);
    // Opening the folder makes it the startup project, which is one change.
    QVERIFY(m_window->openProject(folder));
    QCOMPARE(startup.count(), 1);
    // The project is found by a file inside its folder; a file outside the folder, below, finds
    // none.
    ProjectExplorer::Project *p = ProjectExplorer::SessionManager::projectForFile(folder + "/pages/pumps.sca");
    auto *project = qobject_cast<ProjectDeck::ZentriplexProject *>(p);
    QVERIFY(project);
    QCOMPARE(project->displayName(), QString("Boiler House"));
    QVERIFY(!ProjectExplorer::SessionManager::projectForFile(m_dir->filePath("elsewhere.sca")));
    // Records built in Fileprocess, handed out by ProjectDeck, read here.
    ScaFileData *pumps = project->dataOfFilename(folder + "/pages/pumps.sca");
    QVERIFY(pumps);
    QCOMPARE(pumps->sceneData.pageOrder, 0);
    // One meta-object per class in the process: a model made in ProjectDeck
    // of a Database class, and a plug-in's factory, cast here.
    QObject *model = project->tchModel();
    // qobject_cast succeeds only if the model's meta-object is the one this test sees, so the
    // libraries share one copy of the class.
    QCOMPARE(qobject_cast<TagChannelItemModel *>(model), project->tchModel());
    QCOMPARE(model->metaObject(), &TagChannelItemModel::staticMetaObject);
    QObject *factory = ExtensionSystem::PluginManager::getObject<IEditorFactory>();
    // The editor factory, made in a plug-in, casts to the document factory interface here.
    QVERIFY(qobject_cast<IDocumentFactory *>(factory));
    QCOMPARE(qobject_cast<ProjectExplorer::Project *>(static_cast<QObject *>(project)), p);

    // Closing the startup project is the second change and leaves no startup project.
    m_window->closeStartupProject();
    QCOMPARE(startup.count(), 2);
    QVERIFY(!ProjectExplorer::SessionManager::startupProject());

    // A folder that is no project says why in a box.
    m_window->show();
    QDir().mkpath(m_dir->filePath("loose"));
    testsupport::ModalAnswerer answers({[](QWidget *w) { qobject_cast<QMessageBox *>(w)->accept(); }});
    QVERIFY(!m_window->openProject(m_dir->filePath("loose")));
    QCOMPARE(answers.answered, 1);
    // The box names the project file the folder lacks.
    QVERIFY2(answers.texts.value(0).contains("holds no project file (HalvorenScada.ini)"), qPrintable(answers.texts.value(0)));
}

// The window with the test plug-ins and a project, as a person sees it.
void tst_IdeHost::screenshots()
{
    // Runs only on the xcb platform; elsewhere the test is skipped.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("pictures are taken under Xvfb (tst_idehost_screenshots)");
    m_window->addHostObject(new ProjectDeck::ZentriplexManager);
    m_window->loadPlugins({PLAIN_PLUGIN, EDITOR_PLUGIN});
    const QString folder = m_dir->filePath("boiler");
    writeProject(folder);
    QVERIFY(m_window->openProject(folder));
    QVERIFY(EditorManager::openEditor(folder + "/project.ini"));
    QVERIFY(EditorManager::openEditor(folder + "/pages/pumps.sca"));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), testsupport::HangMs));
    QTest::qWait(300); // let the last paint reach the screen
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    // SCREENSHOT_DIR is a string macro, joined with the file name at compile time.
    QVERIFY(m_window->grab().save(QStringLiteral(SCREENSHOT_DIR "/idehost_window.png")));
}

int main(int argc, char **argv)
{
    // HOME and XDG_CONFIG_HOME point into a temporary folder before QApplication exists, so
    // QSettings, such as autoSave()'s, writes there. home is declared first, so it outlives the
    // application.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QApplication app(argc, argv);
    tst_IdeHost t;
    // With the argument screenshots, only that slot runs. argv is rebuilt with the program name
    // and the slot name, which qExec takes as the one test function to run.
    if (argc > 1 && QByteArray(argv[1]) == "screenshots") {
        const char *only[] = {argv[0], "screenshots"};
        return QTest::qExec(&t, 2, const_cast<char **>(only));
    }
    return QTest::qExec(&t, argc, argv);
}

#include "tst_idehost.moc"
