#include "pagesmith.h"
#include "pagesmithfactory.h"
#include "pagesmithplugin.h"
#include "scadafile.h"
#include "scadawizard.h"

#include "core/editormanager.h"
#include "core/mainwindow.h"
#include "core/mimedatabase.h"
#include "extensionsystem/pluginmanager.h"
#include "testsupport.h"

#include "utils/filenamevalidatinglineedit.h"

#include <QAction>
#include <QJsonObject>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QByteArray page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ScadaFile>\n    <ScaFileVersion>0.9.59</ScaFileVersion>\n"
                        "    <PageProperties>\n        <pageName>p.sca</pageName>\n        <pageID>-1</pageID>\n"
                        "        <pageOrder>-1</pageOrder>\n        <pageType>0</pageType>\n        <pageBgImage></pageBgImage>\n"
                        "        <pageGeometry W=\"250\" H=\"100\"/>\n    </PageProperties>\n</ScadaFile>\n";
}

class tst_PageSmith : public QObject
{
    Q_OBJECT
private slots:
    void metadata();
    void loadsAndOpensSavesPage();
    void wizardNamesAndContent_data();
    void wizardNamesAndContent();
};

void tst_PageSmith::metadata()
{
    QPluginLoader loader(QStringLiteral(PAGESMITH_PLUGIN));
    const QJsonObject meta = loader.metaData();
    QCOMPARE(meta.value("IID").toString(), QStringLiteral("org.qt-project.Qt.BrastoniquePlugin"));
    QCOMPARE(meta.value("className").toString(), QStringLiteral("PageSmithPlugin"));
    const QJsonObject data = meta.value("MetaData").toObject();
    QCOMPARE(data.value("Category").toString(), QStringLiteral("Brastonique"));
    QCOMPARE(data.value("Description").toString(), QStringLiteral("Page Smithu."));
}

// Loaded into the host, the plug-in resolves page files to its editor; the
// editor opens a page outside a project, saves it under a new name and
// leaves the modified flag to auto-saves.
void tst_PageSmith::loadsAndOpensSavesPage()
{
    QTemporaryDir dir;
    Core::MainWindow window;
    window.loadPlugins({QStringLiteral(WORKBENCH_PLUGIN), QStringLiteral(PAGESMITH_PLUGIN)});
    QVERIFY2(window.pluginManager()->errors().isEmpty(), qPrintable(window.pluginManager()->errors().join('\n')));
    QVERIFY(PageSmithPlugin::instance());
    QCOMPARE(Core::MimeDatabase::mimeTypeForFile(QStringLiteral("x.sca")), QStringLiteral("application/s-editor"));
    auto *factory = ExtensionSystem::PluginManager::getObject<PageSmithFactory>();
    QVERIFY(factory);
    QCOMPARE(factory->mimeTypes(), QStringList{QStringLiteral("application/xml")});
    QVERIFY(ExtensionSystem::PluginManager::getObject<ScadaWizard>());
    QVERIFY(PageSmithPlugin::instance()->importAction()->isEnabled());
    QVERIFY(!PageSmithPlugin::instance()->exportAction()->isEnabled());

    const QString path = dir.filePath(QStringLiteral("p.sca"));
    testsupport::writeFile(path, page);
    auto *editor = qobject_cast<PageSmith *>(Core::EditorManager::openEditor(path));
    QVERIFY(editor);
    QVERIFY(!editor->restoreState(editor->saveState()));
    QVERIFY(!editor->toolBar());
    QCOMPARE(editor->preferredModeType().uniqueIdentifier(), 70);
    QSignalSpy editorChanged(editor, &PageSmith::changed);
    editor->setDisplayName(editor->displayName());
    QCOMPARE(editorChanged.count(), 0);

    auto *doc = editor->scadaFile();
    QVERIFY(doc->fileData());
    QCOMPARE(doc->undoStack(), doc->undoStack());
    doc->modified();
    QSignalSpy pathChanged(doc, &Core::IDocument::filePathChanged);
    QSignalSpy saved(doc, &ScadaFile::saved);
    QVERIFY(doc->save(nullptr, path + ".autosave", true));
    QVERIFY(doc->isModified());
    QCOMPARE(saved.count(), 0);
    QVERIFY(doc->save(nullptr, QString(), false));
    QCOMPARE(pathChanged.count(), 0);
    QVERIFY(!doc->isModified());
    const QString other = dir.filePath(QStringLiteral("q.sca"));
    QVERIFY(doc->save(nullptr, other, false));
    QCOMPARE(pathChanged.count(), 1);
    QCOMPARE(editor->displayName(), QStringLiteral("q.sca"));
    QVERIFY(QFileInfo::exists(other));
    QVERIFY(!doc->save(nullptr, dir.filePath(QStringLiteral("missing/r.sca")), false));
    QCOMPARE(doc->fileName(), other);

    // A file that does not parse is refused and the host drops the editor.
    const QString bad = dir.filePath(QStringLiteral("bad.sca"));
    testsupport::writeFile(bad, "not a page");
    QVERIFY(!Core::EditorManager::openEditor(bad));
}

void tst_PageSmith::wizardNamesAndContent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "Pump" << "Pump.sca";
    QTest::newRow("suffix") << "Pump.sca" << "Pump.sca";
    QTest::newRow("upper") << "Pump.SCA" << "Pump.SCA.sca";
    QTest::newRow("inside") << "a.sca.bak" << "a.sca.bak";
}

void tst_PageSmith::wizardNamesAndContent()
{
    QFETCH(QString, typed);
    QFETCH(QString, fileName);
    ScadaWizardDialog dialog;
    dialog.nameLineEdit()->setText(typed);
    QCOMPARE(dialog.parameters().fileName, fileName);
    ScadaWizardParameters p;
    p.fileName = QStringLiteral("p.sca");
    QCOMPARE(ScadaWizard::createContent(&p).toLatin1(), page);
}

QTEST_MAIN(tst_PageSmith)
#include "tst_pagesmith.moc"
