/*
 * Builds the window of a component manager. It holds a folder field, a filtered list of the
 * folder's .comx files, and a panel that shows the chosen file's name, category, uid and first
 * image. The list is a QFileSystemModel seen through a sort/filter proxy. m_selected keeps the
 * chosen row in the file system model, and the edit and delete buttons act on that row. Button and
 * field slots are wired by object name, so the names given in buildForm must match the on_ slot
 * names. New and edited components are saved through write, which warns the user when saving
 * fails.
 */
#include "mainwindow.h"

#include "componentfileprocessor.h"
#include "core.h"
#include "defineobject.h"
#include "filechooser.h"
#include "filenamesortfilterproxymodel.h"
#include "imagedata.h"
#include "imagepreview.h"
#include "scadacomponentdata.h"
#include "xmldepthguard.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the resources are registered from this
// function at global scope.
static void initSymbolForgeQrc()
{
    Q_INIT_RESOURCE(symbolforge);
}

namespace symbolforge {

namespace {

// Appended to the style sheets of the button column and the property panel, so it styles every
// QPushButton inside those two widgets.
const char buttonStyle[] =
    "QPushButton { color: #000000; border: 1px solid #555; font: 9pt \"Gadugi\"; border-radius: 3px;"
    " padding: 5px; min-width: 80px;"
    " background: qradialgradient(cx: 0.3, cy: -0.4, fx: 0.3, fy: -0.4, radius: 1.35, stop: 0 #fff, stop: 1 #e79a00); }"
    "QPushButton:hover { background: qradialgradient(cx: 0.3, cy: -0.4, fx: 0.3, fy: -0.4, radius: 1.35,"
    " stop: 0 #fff, stop: 1 #e7c174); }"
    "QPushButton:pressed { background: qradialgradient(cx: 0.3, cy: -0.4, fx: 0.3, fy: -0.4, radius: 1.35,"
    " stop: 0 #fff, stop: 1 #e7d4ae); }";

// The uid of the component stored at path; empty when the file is not a component.
QString storedUid(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    QDomDocument doc;
    if (!XmlDepthGuard::setContent(doc, bytes) || doc.documentElement().tagName() != QLatin1String("Component"))
        return QString();
    // A Component root without a Uid child gives a null element, whose text is empty, so such a
    // file also yields an empty uid.
    return doc.documentElement().firstChildElement(QStringLiteral("Uid")).text();
}

} // namespace

MainWindow::MainWindow(const QStringList &arguments, QWidget *parent)
    : QMainWindow(parent)
{
    // Resources are registered before buildForm, which loads the button icons from ":/images".
    initSymbolForgeQrc();
    buildForm();
    // buildForm has created m_view by now, and the preview needs the scene, so these steps must
    // keep this order.
    m_scene = new QGraphicsScene(this);
    m_view->setScene(m_scene);
    m_preview = std::make_unique<ImagePreview>(m_scene);
    m_fsModel = new QFileSystemModel(this);

    Core::componentDir = QDir::homePath();
    // Only the exact form "program -dir path" is honoured. With {"symbolforge", "-dir", "parts"}
    // the folder becomes the absolute path of "parts" with a trailing slash. Any other command
    // line keeps the home folder.
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("-dir")) {
        const QString dir = arguments.at(2);
        // one level, relative to the current folder; a failure is not reported
        QDir().mkdir(dir);
        // absolute, so the list and the file dialogs agree whatever the current folder
        Core::componentDir = QDir(dir).absolutePath() + QLatin1Char('/');
    }
    m_fsModel->setRootPath(Core::componentDir);
    m_fsModel->setNameFilters({QStringLiteral("*.comx")});
    m_fsModel->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    // Files that fail the *.comx filter are hidden rather than shown greyed out.
    m_fsModel->setNameFilterDisables(false);

    // The property panel stays disabled until a component is chosen.
    m_compProp->setEnabled(false);
    setWindowTitle(tr("Component Manager Ver %1").arg(0.1));

    m_proxy = new FileNameSortFilterProxyModel(this);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_proxy->setSourceModel(m_fsModel);
    m_list->setModel(m_proxy);
    m_list->setModelColumn(0);
    // The list's root is the folder's row mapped into the proxy; without it the view would start
    // at the top of the file system.
    m_list->setRootIndex(m_proxy->mapFromSource(m_fsModel->index(m_fsModel->rootPath())));
    // setModel gives the view a new selection model, so this connection has to be made after it.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &MainWindow::componentSelected);
    // Connects each on_<objectName>_<signal> slot to the widget that buildForm gave that name.
    QMetaObject::connectSlotsByName(this);
    // This runs after the slots are connected, so it also fires on_lineEdit_compDir_textChanged.
    // When the folder exists, that slot sets the same folder again.
    m_compDir->setText(Core::componentDir);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildForm()
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(tr("Component Manager"));
    resize(1064, 613);
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto *grid = new QGridLayout(central);
    grid->setHorizontalSpacing(0);
    // Keeps the grid's top and bottom margins but removes the side margins, so the columns reach
    // the window edges.
    grid->setContentsMargins(0, grid->contentsMargins().top(), 0, grid->contentsMargins().bottom());

    auto *folderBar = new QWidget(central);
    folderBar->setObjectName(QStringLiteral("widget_folder"));
    auto *fg = new QGridLayout(folderBar);
    fg->setSpacing(6);
    fg->addWidget(new QLabel(tr("ComponentsFolder"), folderBar), 0, 0);
    m_compDir = new QLineEdit(folderBar);
    m_compDir->setObjectName(QStringLiteral("lineEdit_compDir"));
    fg->addWidget(m_compDir, 1, 0);
    auto *path = new QToolButton(folderBar);
    path->setObjectName(QStringLiteral("toolButton_path"));
    path->setText(QStringLiteral("..."));
    fg->addWidget(path, 1, 1);
    auto *line = new QFrame(folderBar);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    fg->addWidget(line, 2, 0, 1, 2);
    // The folder bar fills row 0 across four columns. The fixed-width button column sits at row 1,
    // column 0, and the splitter panel covers row 1, columns 1 to 3.
    grid->addWidget(folderBar, 0, 0, 1, 4);

    auto *buttons = new QWidget(central);
    buttons->setObjectName(QStringLiteral("widget_buttons"));
    buttons->setFixedWidth(150);
    buttons->setAutoFillBackground(true);
    buttons->setStyleSheet(QStringLiteral("#widget_buttons { background-color: rgb(230, 230, 230); }")
                           + QLatin1String(buttonStyle));
    auto *bl = new QVBoxLayout(buttons);
    bl->setContentsMargins(1, 9, 1, 9); // the texts need the narrow column's width
    auto *newComp = new QPushButton(QIcon(QStringLiteral(":/images/obj.png")), tr("New Component"), buttons);
    newComp->setObjectName(QStringLiteral("pushButton_newComp"));
    auto *del = new QPushButton(QIcon(QStringLiteral(":/images/edit-delete.png")), tr("Delete Component"), buttons);
    del->setObjectName(QStringLiteral("pushButton_delete"));
    bl->addWidget(newComp);
    bl->addWidget(del);
    bl->addStretch();
    grid->addWidget(buttons, 1, 0);

    auto *panel = new QWidget(central);
    panel->setObjectName(QStringLiteral("widget_panel"));
    panel->setMinimumHeight(100);
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    // The horizontal splitter holds the component list on the left and the property panel on the
    // right.
    auto *hsplit = new QSplitter(Qt::Horizontal, panel);
    hsplit->setObjectName(QStringLiteral("splitter"));
    pl->addWidget(hsplit);

    auto *compList = new QWidget(hsplit);
    compList->setObjectName(QStringLiteral("widget_compList"));
    compList->setStyleSheet(QStringLiteral("#widget_compList { background-color: rgb(193, 193, 193); }"));
    auto *ll = new QVBoxLayout(compList);
    m_filter = new QLineEdit(compList);
    m_filter->setObjectName(QStringLiteral("lineEdit_filter"));
    m_filter->setPlaceholderText(tr("filter component name..."));
    m_list = new QListView(compList);
    m_list->setObjectName(QStringLiteral("listView_components"));
    ll->addWidget(m_filter);
    ll->addWidget(m_list);

    m_compProp = new QWidget(hsplit);
    m_compProp->setObjectName(QStringLiteral("widget_compProp"));
    m_compProp->setStyleSheet(QStringLiteral("#widget_compProp { background-color: rgb(230, 230, 230); }")
                              + QLatin1String(buttonStyle));
    auto *cl = new QVBoxLayout(m_compProp);
    // The vertical splitter puts the image view above the property grid. The stretch factor of 2
    // set on the view below gives it the larger share as the splitter grows.
    auto *vsplit = new QSplitter(Qt::Vertical, m_compProp);
    vsplit->setObjectName(QStringLiteral("splitter_comp"));
    cl->addWidget(vsplit);
    m_view = new QGraphicsView(vsplit);
    m_view->setObjectName(QStringLiteral("graphicsView_comp"));
    auto *propGrid = new QWidget(vsplit);
    propGrid->setObjectName(QStringLiteral("widget_propGrid"));
    auto *gg = new QGridLayout(propGrid);
    gg->addWidget(new QLabel(tr("Component Name"), propGrid), 0, 0);
    m_compName = new QLineEdit(propGrid);
    m_compName->setObjectName(QStringLiteral("lineEdit_compName"));
    // Name and category are only shown here; they are changed through the Edit Component dialog.
    m_compName->setReadOnly(true);
    gg->addWidget(m_compName, 0, 1);
    gg->addWidget(new QLabel(tr("Component Category"), propGrid), 1, 0);
    m_compCat = new QLineEdit(propGrid);
    m_compCat->setObjectName(QStringLiteral("lineEdit_compCat"));
    m_compCat->setReadOnly(true);
    gg->addWidget(m_compCat, 1, 1);
    gg->addWidget(new QLabel(tr("Component UID"), propGrid), 2, 0);
    m_compUid = new QLabel(propGrid);
    m_compUid->setObjectName(QStringLiteral("label_compUID"));
    // The uid can be selected with the mouse for copying, but not edited.
    m_compUid->setTextInteractionFlags(Qt::TextSelectableByMouse);
    gg->addWidget(m_compUid, 2, 1);
    auto *edit = new QPushButton(tr("Edit Component"), propGrid);
    edit->setObjectName(QStringLiteral("pushButton_edit"));
    gg->addWidget(edit, 3, 1);
    vsplit->setStretchFactor(0, 2);
    grid->addWidget(panel, 1, 1, 1, 3);

    setCentralWidget(central);
    auto *menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("menuBar"));
    setMenuBar(menu);
    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("mainToolBar"));
    addToolBar(tools);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(status);
}

QString MainWindow::proposedFileName(const QString &componentName)
{
    // Works on a copy because QString::remove changes the string in place. Every character other
    // than an ASCII letter or digit is removed, so "Pump #2 (Main)" becomes "Pump2Main", and a
    // name with none of them becomes empty.
    QString name = componentName;
    return name.remove(QRegularExpression(QStringLiteral("[^a-zA-Z0-9]")));
}

void MainWindow::setComponentDir(const QString &dir)
{
    // the chosen file of the old folder is no longer listed: edit and delete
    // must not act on it unseen
    m_list->selectionModel()->clear();
    // The folder line edit is not touched here; the caller sets its text.
    Core::componentDir = dir;
    m_fsModel->setRootPath(dir);
    // The new root path is a different row in both models, so the root index is mapped again.
    m_list->setRootIndex(m_proxy->mapFromSource(m_fsModel->index(m_fsModel->rootPath())));
}

void MainWindow::on_toolButton_path_clicked()
{
    // An empty result, as from a cancelled dialog, leaves the folder unchanged.
    const QString dir = FileChooser::directory(this, tr("Open Directory"), Core::componentDir);
    if (dir.isEmpty())
        return;
    setComponentDir(dir);
    // Setting the text also runs on_lineEdit_compDir_textChanged, which sets the same folder a
    // second time.
    m_compDir->setText(dir);
}

void MainWindow::on_lineEdit_filter_textChanged(const QString &text)
{
    // The typed text is a case-insensitive regular expression, not a plain substring, so
    // characters such as '.' or '*' keep their pattern meaning.
    m_proxy->setFilterRegularExpression(QRegularExpression(text, QRegularExpression::CaseInsensitiveOption));
    // Refiltering can change the proxy's rows, so the root is mapped through the proxy again.
    m_list->setRootIndex(m_proxy->mapFromSource(m_fsModel->index(m_fsModel->rootPath())));
}

void MainWindow::on_lineEdit_compDir_textChanged(const QString &text)
{
    // Only an existing folder switches the list. A partly typed path such as "/ho" is ignored
    // until it names a folder, and empty text is rejected before the file system is asked.
    if (!text.isEmpty() && QFileInfo(text).isDir())
        setComponentDir(text);
}

void MainWindow::componentSelected(const QModelIndex &current, const QModelIndex &)
{
    // The current row is kept as a persistent index in the file system model. It follows files
    // being added or removed, becomes invalid if its row goes, and is read later by edit and
    // delete.
    m_selected = m_proxy->mapToSource(current);
    if (!m_selected.isValid()) {
        // With no current row, as after the selection is cleared, the panel is emptied.
        showComponent(nullptr);
        return;
    }
    const QString path = m_fsModel->filePath(m_selected);
    // The panel is enabled before the file is read. If the file cannot be opened, the panel stays
    // enabled and the fields keep what they showed before.
    m_compProp->setEnabled(true);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    // The loaded record is freed when this method returns. The preview keeps its own copy of the
    // image bytes, and a null result clears the panel.
    const std::unique_ptr<ScadaComponentData> data(ComponentFileProcessor::loadFileData(file.readAll(), true));
    showComponent(data.get());
}

void MainWindow::showComponent(ScadaComponentData *data)
{
    // A null record empties all three fields.
    m_compName->setText(data ? data->name() : QString());
    m_compCat->setText(data ? data->category() : QString());
    m_compUid->setText(data ? data->uid() : QString());
    // Only the first image is previewed. If there are no images, or the first image has no data,
    // the preview is cleared.
    if (!data || data->images().isEmpty() || !data->images().first()->data) {
        m_preview->clear();
        return;
    }
    // No size is passed, so the image is shown at its own size.
    m_preview->show(*data->images().first()->data);
}

bool MainWindow::write(ScadaComponentData *data, const QString &fileName, bool assignUid)
{
    // On failure the user sees the path with native separators and false is returned; the callers
    // in this file ignore the result.
    if (ComponentFileProcessor::saveFileData(data, fileName, assignUid))
        return true;
    QMessageBox::warning(this, tr("Component Manager"),
                         tr("The component could not be written to %1.").arg(QDir::toNativeSeparators(fileName)));
    return false;
}

void MainWindow::on_pushButton_newComp_clicked()
{
    std::unique_ptr<ScadaComponentData> data;
    {
        // The dialog lives in this inner scope, so it is destroyed before the file dialog opens;
        // newObject hands the record over first.
        DefineObject dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        data = dialog.newObject();
    }
    // newObject may return null even after the dialog was accepted; then nothing is saved.
    if (!data)
        return;
    // The proposal is the cleaned name in the current component folder. For example, "Pump #2"
    // gives "<folder>/Pump2.comx".
    const QString proposal = QDir(Core::componentDir).filePath(proposedFileName(data->name()) + QStringLiteral(".comx"));
    // the overwrite question below is ours, with its own wording
    const QString fileName = FileChooser::saveFile(this, tr("Save File"), proposal, tr("Components (*.comx)"));
    if (fileName.isEmpty())
        return;
    // A new file always gets a fresh uid.
    if (!QFileInfo::exists(fileName)) {
        write(data.get(), fileName, true);
        return;
    }
    const auto answer = QMessageBox::warning(
        this, tr("Existing component name"),
        tr("This component name exists, would you like to overwrite the existing component"),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    // Pages find their components by uid: the replaced component's uid stays.
    const QString uid = storedUid(fileName);
    data->setUid(uid);
    // If the replaced file had no uid or was not a component, uid is empty and a new uid is
    // assigned. Otherwise the old uid is written and assignUid is false.
    write(data.get(), fileName, uid.isEmpty());
}

void MainWindow::on_pushButton_edit_clicked()
{
    QFile file(m_fsModel->filePath(m_selected));
    if (!m_selected.isValid() || !file.open(QIODevice::ReadOnly))
        return;
    const std::unique_ptr<ScadaComponentData> loaded(ComponentFileProcessor::loadFileData(file.readAll(), true));
    // Closed before the dialog so the file is not held open while the user edits; fileName() is
    // still available for the write.
    file.close();
    if (!loaded)
        return;
    DefineObject dialog(loaded.get(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::unique_ptr<ScadaComponentData> data = dialog.newObject();
    // Written back to the same path with assignUid false, so the component keeps its uid.
    if (data)
        write(data.get(), file.fileName(), false);
}

void MainWindow::on_pushButton_delete_clicked()
{
    const QString path = m_fsModel->filePath(m_selected);
    // Nothing happens without a chosen file, or when the file has already gone.
    if (!m_selected.isValid() || !QFileInfo::exists(path))
        return;
    // Cancel is the default button, so pressing Enter does not delete.
    const auto answer = QMessageBox::warning(
        this, tr("Remove Component"),
        tr("The component will be deleted permanently. Would you like you continue?"),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    if (!QFile::remove(path)) {
        QMessageBox::warning(this, tr("Remove Component"),
                             tr("The component file %1 could not be removed.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    // what was shown belongs to the removed file
    showComponent(nullptr);
}

} // namespace symbolforge
