// A plug-in with what the page editor hands the host: an editor factory for
// "application/xml" (editor a child of its widget, document a child of the
// editor), a file wizard, a navigation pane and an action in a context of
// its own. The factory's QObject parent is the plug-in's private part.
#include "core/basefilewizard.h"
#include "core/context.h"
#include "core/editormanager.h"
#include "core/idocument.h"
#include "core/ieditor.h"
#include "core/ieditorfactory.h"
#include "core/inavigationwidgetfactory.h"
#include "extensionsystem/iplugin.h"
#include "pluginlog.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QWizard>
#include <QtPlugin>

namespace {

// Tests steer it through properties: "autoSave" (shouldAutoSave), "reloadBehavior".
class TestDocument : public Core::IDocument
{
    Q_OBJECT
public:
    // Starts as an XML document whose reload behaviour comes from the property, which tests may
    // overwrite.
    explicit TestDocument(QObject *parent)
        : Core::IDocument(parent)
    {
        setMimeType(QStringLiteral("application/xml"));
        setProperty("reloadBehavior", 1);
    }
    // Reads the whole file. An unreadable file, or content that starts with FAIL, returns false
    // without setting the path, so tests can make an open fail on demand.
    bool open(const QString &fileName)
    {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        m_content = f.readAll();
        if (m_content.startsWith("FAIL"))
            return false;
        setFilePath(fileName);
        return true;
    }
    bool save(QString *, const QString &fileName, bool autoSave) override
    {
        // An empty name means saving in place, to the current path.
        const QString target = fileName.isEmpty() ? filePath() : fileName;
        pluginLog(QStringLiteral("save %1%2").arg(QFileInfo(target).fileName(), autoSave ? " auto" : ""));
        QSaveFile f(target);
        // QSaveFile replaces the target only on commit, so a failed write leaves the old file. The
        // saved bytes get a marker comment appended.
        if (!f.open(QIODevice::WriteOnly) || f.write(m_content + "<!-- saved -->") < 0 || !f.commit())
            return false;
        // Only a non-auto save clears the modified flag and signals; an autosave leaves both as
        // they were.
        if (!autoSave) {
            m_modified = false;
            emit changed();
        }
        return true;
    }
    QString defaultPath() const override { return QString(); }
    QString suggestedFileName() const override { return QString(); }
    bool shouldAutoSave() const override { return property("autoSave").toBool(); }
    bool isModified() const override { return m_modified; }
    bool isSaveAsAllowed() const override { return true; }
    ReloadBehavior reloadBehavior(ChangeTrigger, ChangeType) const override
    {
        // Returns whatever integer the property holds, regardless of trigger and change type.
        return ReloadBehavior(property("reloadBehavior").toInt());
    }
    bool reload(QString *, ReloadFlag, ChangeType) override
    {
        pluginLog(QStringLiteral("reload %1").arg(QFileInfo(filePath()).fileName()));
        // Reads the file again through open, so a FAIL prefix also makes the reload fail.
        return open(filePath());
    }
    // Invokable so that tests can call it by name through the meta-object.
    Q_INVOKABLE void setModified(bool on)
    {
        m_modified = on;
        emit changed();
    }

private:
    QByteArray m_content;
    bool m_modified = false;
};

class TestEditor : public Core::IEditor
{
    Q_OBJECT
public:
    // The widget is the editor's QObject parent and the editor is the document's, so deleting the
    // widget deletes both.
    explicit TestEditor(QPlainTextEdit *widget)
        : Core::IEditor(widget)
        , m_document(new TestDocument(this))
    {
        setWidget(widget);
        setId("Test.Editor");
        setContext(Core::Context("Test.Editor"));
    }
    // Delegates to the document; the last argument is unused.
    bool open(QString *, const QString &fileName, const QString &) override { return m_document->open(fileName); }
    Core::IDocument *document() override { return m_document; }
    bool isTemporary() const override { return false; }
    QWidget *toolBar() override { return nullptr; }

private:
    TestDocument *m_document;
};

class TestEditorFactory : public Core::IEditorFactory
{
    Q_OBJECT
public:
    explicit TestEditorFactory(QObject *parent)
        : Core::IEditorFactory(parent)
    {
        setId("Test.Editor");
        setDisplayName(QStringLiteral("Test Editor"));
        setMimeTypes({QStringLiteral("application/xml")});
    }
    ~TestEditorFactory() override { pluginLog(QStringLiteral("editor: factory deleted")); }
    Core::IEditor *createEditor() override
    {
        // Named so that tests can find the widget; the widget then owns the editor that wraps it.
        auto *widget = new QPlainTextEdit;
        widget->setObjectName(QStringLiteral("TestEditorWidget"));
        return new TestEditor(widget);
    }
    Core::IDocument *open(const QString &fileName) override
    {
        // Opens through the editor manager with this factory's id; returns null when no editor was
        // opened.
        Core::IEditor *e = Core::EditorManager::openEditor(fileName, id());
        return e ? e->document() : nullptr;
    }
};

// Writes the file named by the application property "wizardTarget": UTF-8
// text handed over as Latin-1, as the page wizard does.
class TestWizard : public Core::BaseFileWizard
{
    Q_OBJECT
public:
    TestWizard()
    {
        setId("Test.Wizard");
        setDisplayName(QStringLiteral("Test Page"));
        setDescription(QStringLiteral("A page for the host's tests"));
        setCategory(QStringLiteral("R.Test"));
        setDisplayCategory(QStringLiteral("Halvoren"));
    }
    QWizard *createWizardDialog(QWidget *parent, const Core::WizardDialogParameters &params) const override
    {
        // One empty page followed by any extension pages, with the default path stored as a
        // property that tests can read.
        auto *wizard = new QWizard(parent);
        wizard->addPage(new QWizardPage);
        for (QWizardPage *p : params.extensionPages())
            wizard->addPage(p);
        wizard->setProperty("defaultPath", params.defaultPath());
        return wizard;
    }
    Core::GeneratedFiles generateFiles(const QWizard *, QString *) const override
    {
        Core::GeneratedFile f(qApp->property("wizardTarget").toString());
        // Reads UTF-8 bytes back as Latin-1, so Ç, two bytes in UTF-8, becomes two characters in
        // the written contents.
        f.setContents(QString::fromLatin1(QStringLiteral("<page name=\"Çay\"/>").toUtf8()));
        f.setEditorId("Test.Editor");
        // Asks for the written file to be opened, in the test editor named above.
        f.setAttributes(Core::GeneratedFile::OpenEditorAttribute);
        return {f};
    }
};

class TestNavigationFactory : public Core::INavigationWidgetFactory
{
    Q_OBJECT
public:
    QString displayName() const override { return QStringLiteral("Test Pane"); }
    int priority() const override { return 1; }
    Core::Id id() const override { return Core::Id("Test.Pane"); }
    Core::NavigationView createWidget() override
    {
        Core::NavigationView view;
        view.widget = new QLabel(QStringLiteral("test pane"));
        view.widget->setObjectName(QStringLiteral("TestPane"));
        return view;
    }
};

} // namespace

class EditorPlugin : public ExtensionSystem::IPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.BrastoniquePlugin")
public:
    EditorPlugin()
        : m_private(new QObject)
    {
    }
    ~EditorPlugin() override
    {
        // Deletes the factory with it as a QObject child, so "factory deleted" is logged before
        // "editor: deleted".
        delete m_private;
        pluginLog(QStringLiteral("editor: deleted"));
    }
    bool initialize(const QStringList &, QString *) override
    {
        pluginLog(QStringLiteral("editor: initialize"));
        // The editor factory and the wizard are added in initialize; the navigation factory is
        // added only in extensionsInitialized, so the log shows the two phases apart.
        addAutoReleasedObject(new TestEditorFactory(m_private));
        addAutoReleasedObject(new TestWizard);
        return true;
    }
    void extensionsInitialized() override
    {
        pluginLog(QStringLiteral("editor: extensionsInitialized"));
        addAutoReleasedObject(new TestNavigationFactory);
    }
    ShutdownFlag aboutToShutdown() override
    {
        pluginLog(QStringLiteral("editor: aboutToShutdown"));
        return SynchronousShutdown;
    }

private:
    QObject *m_private; // parent of the factory, deleted with the plug-in
};

#include "editorplugin.moc"
