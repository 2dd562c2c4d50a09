/*
 * Implements the new-page wizard. ScadaWizard builds a QWizard whose first page is a
 * ScadaWizardDialog and stores that page's id as a dynamic property; generateFiles later reads the
 * name and folder back from that page to produce one page file. The dialog page reports itself
 * complete only while both its fields are valid, and it proposes a numbered default name and a
 * start folder. createContent writes the new page's initial XML.
 */
#include "scadawizard.h"

#include "pagesmithconstants.h"

#include "core/documentmanager.h"
#include "projectexplorer/sessionmanager.h"
#include "zentriplexproject.h"
#include "utils/filenamevalidatinglineedit.h"
#include "utils/pathchooser.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QWizard>
#include <QXmlStreamWriter>

// Counts the dialogs made in this process so that each one proposes a new number; it is never
// reset.
int ScadaWizardDialog::newScaNo = 0;

ScadaWizardDialog::ScadaWizardDialog(QWidget *parent)
    : QWizardPage(parent)
{
    setObjectName(QStringLiteral("ScadaWizardDialog"));
    resize(415, 300);
    setWindowTitle(QCoreApplication::translate("ScadaWizardDialog", "Form"));
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("groupBox_4"));
    group->setGeometry(0, 90, 399, 189);
    group->setMinimumSize(400, 0);
    group->setTitle(QCoreApplication::translate("ScadaWizardDialog", "New File"));
    auto *grid = new QGridLayout(group);
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    auto *nameLabel = new QLabel(QCoreApplication::translate("ScadaWizardDialog", "Name"), group);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    grid->addWidget(nameLabel, 0, 0);
    m_name = new Utils::FileNameValidatingLineEdit(group);
    m_name->setObjectName(QStringLiteral("nameLineEdit"));
    grid->addWidget(m_name, 0, 1);
    auto *pathLabel = new QLabel(QCoreApplication::translate("ScadaWizardDialog", "Path"), group);
    pathLabel->setObjectName(QStringLiteral("pathLabel"));
    grid->addWidget(pathLabel, 1, 0);
    m_path = new Utils::PathChooser(group);
    m_path->setObjectName(QStringLiteral("pathChooser"));
    grid->addWidget(m_path, 1, 1);
    grid->addItem(new QSpacerItem(340, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 1);

    connect(m_path, &Utils::PathChooser::validChanged, this, &ScadaWizardDialog::slotValidChanged);
    connect(m_name, &Utils::FileNameValidatingLineEdit::validChanged, this, &ScadaWizardDialog::slotValidChanged);
    connect(m_path, &Utils::PathChooser::returnPressed, this, &ScadaWizardDialog::slotActivated);
    connect(m_name, &Utils::FileNameValidatingLineEdit::validReturnPressed, this, &ScadaWizardDialog::slotActivated);

    // The connections already exist at this point, so setPath and setText below report any change
    // in validity after this first sync.
    slotValidChanged();
    readPath();
    m_path->setPath(m_startFolder);
    // Because the counter is raised before use, the first dialog proposes YeniScada1.sca and the
    // second YeniScada2.sca.
    ++newScaNo;
    m_name->setText(QStringLiteral("YeniScada%1.sca").arg(newScaNo));
}

void ScadaWizardDialog::slotValidChanged()
{
    // completeChanged is emitted only when the combined validity flips, not on every edit.
    const bool valid = m_path->isValid() && m_name->isValid();
    if (valid != m_complete) {
        m_complete = valid;
        emit completeChanged();
    }
}

void ScadaWizardDialog::slotActivated()
{
    // Return in either field advances only while both fields are valid.
    if (m_complete)
        emit activated();
}

void ScadaWizardDialog::readPath()
{
    // A new page of the open project goes where its pages are, so that the
    // project takes it in when it opens.
    if (auto *project = qobject_cast<ProjectDeck::ZentriplexProject *>(ProjectExplorer::SessionManager::startupProject())) {
        // An empty pages folder falls through to the next source, as does no startup project or
        // one of another type.
        m_startFolder = project->pagesFolder();
        if (!m_startFolder.isEmpty())
            return;
    }
    m_startFolder = Core::DocumentManager::fileDialogInitialDirectory();
    if (!m_startFolder.isEmpty())
        return;
    // The last resort is the workdir key of zentriplex.ini in the current directory; if the key or
    // the file is absent, the current directory is used.
    const QString ini = QDir::toNativeSeparators(QDir::currentPath()) + QDir::separator() + QStringLiteral("zentriplex.ini");
    QSettings settings(ini, QSettings::IniFormat);
    m_startFolder = settings.value(QStringLiteral("workdir"), QDir::currentPath()).toString();
}

ScadaWizardParameters ScadaWizardDialog::parameters() const
{
    ScadaWizardParameters p;
    p.folder = m_path->path();
    p.fileName = m_name->text();
    // A name that already contains .sca anywhere, such as a.sca.bak, is kept as is; otherwise
    // my_page becomes my_page.sca.
    if (!p.fileName.contains(QLatin1String(".sca")))
        p.fileName += QLatin1String(".sca");
    return p;
}

ScadaWizard::ScadaWizard()
{
    setWizardKind(FileWizard);
    setId(Core::Id("P.Smith"));
    setDisplayName(QCoreApplication::translate("Core::BaseFileWizard", "Page Smith Dosyasi"));
    setDescription(QCoreApplication::translate("Core::BaseFileWizard", "Create Scada File Scada File Settings"));
    setCategory(QStringLiteral("R.Qrv"));
    setDisplayCategory(QCoreApplication::translate("Core", "Halvoren"));
}

QWizard *ScadaWizard::createWizardDialog(QWidget *parent, const Core::WizardDialogParameters &params) const
{
    auto *wizard = new QWizard(parent);
    wizard->setWindowTitle(QStringLiteral("Page Smith Wizard"));
    // generateFiles finds this page again by its id, even with extension pages appended after it.
    const int pageId = wizard->addPage(new ScadaWizardDialog);
    wizard->setProperty("_PageId_", pageId);
    for (QWizardPage *page : params.extensionPages())
        wizard->addPage(page);
    return wizard;
}

Core::GeneratedFiles ScadaWizard::generateFiles(const QWizard *wizard, QString *) const
{
    // A missing property reads as id 0; if that page is not a ScadaWizardDialog, no file is
    // generated.
    auto *page = qobject_cast<ScadaWizardDialog *>(wizard->page(wizard->property("_PageId_").toInt()));
    if (!page)
        return {};
    const ScadaWizardParameters parameters = page->parameters();
    // Folder and name are joined with a forward slash: pages and Page1.sca give pages/Page1.sca.
    Core::GeneratedFile file(parameters.folder + QLatin1Char('/') + parameters.fileName);
    file.setEditorId(Core::Id(pagesmith::EditorId));
    file.setContents(createContent(&parameters));
    file.setAttributes(Core::GeneratedFile::OpenEditorAttribute);
    return {file};
}

// Writes a ScadaFile root holding a version element and a PageProperties block: the page name is
// the file name, id and order are -1, type is 0, the background image is empty, and pageGeometry
// has W 250 and H 100.
QString ScadaWizard::createContent(const ScadaWizardParameters *parameters)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("ScadaFile"));
    w.writeTextElement(QStringLiteral("ScaFileVersion"), QStringLiteral("0.9.59"));
    w.writeStartElement(QStringLiteral("PageProperties"));
    w.writeTextElement(QStringLiteral("pageName"), parameters->fileName);
    w.writeTextElement(QStringLiteral("pageID"), QStringLiteral("-1"));
    w.writeTextElement(QStringLiteral("pageOrder"), QStringLiteral("-1"));
    w.writeTextElement(QStringLiteral("pageType"), QStringLiteral("0"));
    w.writeTextElement(QStringLiteral("pageBgImage"), QString());
    // The empty element takes the two attributes that follow, so the next writeEndElement closes
    // PageProperties and the one after it closes ScadaFile.
    w.writeEmptyElement(QStringLiteral("pageGeometry"));
    w.writeAttribute(QStringLiteral("W"), QStringLiteral("250"));
    w.writeAttribute(QStringLiteral("H"), QStringLiteral("100"));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // One character per byte: the host writes such text back byte for byte,
    // so the UTF-8 of any page name reaches the file unchanged.
    return QString::fromLatin1(bytes.constData(), qstrnlen(bytes.constData(), uint(bytes.size())));
}
