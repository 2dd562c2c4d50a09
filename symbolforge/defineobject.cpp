/*
 * Dialog that edits one component's name, category, default size and ordered images, either blank
 * or filled from a copied record. The list rows and m_images are kept parallel: row i shows the
 * image at position i, and renumber() rewrites each stored index to its row after a move or
 * removal. buildForm() gives every widget an object name so that connectSlotsByName wires the on_
 * slots. updateValid() runs after each change that can affect completeness to gate the OK button.
 * newObject() hands out a fresh record with its own image copies, or null while the form is
 * incomplete.
 */
#include "defineobject.h"

#include "core.h"
#include "filechooser.h"
#include "imagedata.h"
#include "imagepreview.h"
#include "scadacomponentdata.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace symbolforge {

namespace {

// Builds a separately owned record from the same bytes, suffix and index; the caller frees it, and
// img.data must not be null.
ImageData *copyOf(const ImageData &img)
{
    auto *copy = new ImageData(*img.data);
    copy->suffix = img.suffix;
    copy->index = img.index;
    return copy;
}

QPushButton *iconButton(const char *name, const char *icon, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon(QLatin1String(icon)));
    b->setMaximumWidth(30);
    return b;
}

// Size hint for every list row, whether it came from a file or from a loaded record.
const QSize rowSize(150, 50);

} // namespace

DefineObject::DefineObject(QWidget *parent)
    : QDialog(parent)
{
    buildForm();
    m_list->setIconSize(QSize(50, 50));
    // Gives the extra height to the preview view, splitter child 1, rather than to the list.
    m_imageSplitter->setStretchFactor(1, 2);
    // With an empty name and no images, OK starts disabled.
    updateValid();
}

DefineObject::DefineObject(ScadaComponentData *data, QWidget *parent)
    : QDialog(parent)
{
    buildForm();
    if (data) {
        m_name->setText(data->name());
        m_category->setText(data->category());
        // setValue already fires the valueChanged slots, which store the clamped value in
        // m_defaultSize and resize the preview.
        m_width->setValue(data->defaultSize().width());
        m_height->setValue(data->defaultSize().height());
        // kept as stored: the spin boxes only clamp what they show
        m_defaultSize = data->defaultSize();
        m_uid = data->uid();
        for (ImageData *img : data->images()) {
            // Records without bytes get no row, so m_images and the list stay the same length.
            if (!img || !img->data)
                continue;
            QPixmap picture;
            // A picture that fails to decode still gets a row, with an empty icon.
            picture.loadFromData(*img->data);
            m_images.append(copyOf(*img));
            // The label shows the stored index, which need not match the row position.
            addRow(QIcon(picture), img->index);
        }
    }
    // The setText calls above ran updateValid while m_images was still empty; this call counts the
    // loaded images.
    updateValid();
}

DefineObject::~DefineObject()
{
    // The preview goes before the image copies are freed, while the scene it draws into, a child
    // of the dialog, still exists.
    m_preview.reset();
    qDeleteAll(m_images);
}

void DefineObject::buildForm()
{
    setObjectName(QStringLiteral("DefineObject"));
    setWindowTitle(tr("Component Definition"));
    resize(404, 618);
    auto *grid = new QGridLayout(this);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    grid->addWidget(splitter, 0, 0);

    auto *props = new QGroupBox(tr("Properties"), splitter);
    props->setObjectName(QStringLiteral("groupBox_properties"));
    auto *pg = new QGridLayout(props);
    auto addLabel = [&](const QString &text, QWidget *buddy, int row) {
        auto *label = new QLabel(text, props);
        label->setBuddy(buddy);
        pg->addWidget(label, row, 0);
    };
    // Object names matter: connectSlotsByName links each on_<name>_<signal> slot to them, so
    // renaming a widget silently drops its slot.
    m_name = new QLineEdit(props);
    m_name->setObjectName(QStringLiteral("lineEdit_name"));
    m_category = new QLineEdit(props);
    m_category->setObjectName(QStringLiteral("lineEdit_category"));
    m_width = new QSpinBox(props);
    m_width->setObjectName(QStringLiteral("spinBox_width"));
    m_height = new QSpinBox(props);
    m_height->setObjectName(QStringLiteral("spinBox_height"));
    // The 5 to 30000 range clamps whatever setValue is given; 100 matches the initial
    // m_defaultSize, and these changes come before the slots are wired.
    for (QSpinBox *s : {m_width, m_height}) {
        s->setRange(5, 30000);
        s->setValue(100);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    auto *firstSize = new QPushButton(tr("Use First Image's Size"), props);
    firstSize->setObjectName(QStringLiteral("pushButton_firstImSize"));
    addLabel(tr("Component Name"), m_name, 0);
    pg->addWidget(m_name, 0, 1, 1, 2);
    addLabel(tr("Component Category"), m_category, 1);
    pg->addWidget(m_category, 1, 1, 1, 2);
    addLabel(tr("Default Width"), m_width, 2);
    pg->addWidget(m_width, 2, 1);
    pg->addWidget(firstSize, 2, 2);
    addLabel(tr("Default Height"), m_height, 3);
    pg->addWidget(m_height, 3, 1);

    auto *images = new QGroupBox(tr("Images"), splitter);
    images->setObjectName(QStringLiteral("groupBox_images"));
    auto *ig = new QGridLayout(images);
    ig->addWidget(new QLabel(tr("Add New Image : "), images), 0, 1);
    auto *select = new QToolButton(images);
    select->setObjectName(QStringLiteral("toolButton_imageSelect"));
    select->setText(QStringLiteral("..."));
    select->setMinimumWidth(50);
    ig->addWidget(select, 0, 2);
    auto *panel = new QFrame(images);
    panel->setObjectName(QStringLiteral("frame_rowButtons"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setMaximumWidth(30);
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    auto *up = iconButton("pushButton_up", ":/images/go-up.png", panel);
    auto *down = iconButton("pushButton_down", ":/images/go-down.png", panel);
    auto *del = iconButton("pushButton_delete", ":/images/edit-delete.png", panel);
    for (QPushButton *b : {up, down, del})
        pl->addWidget(b);
    pl->addStretch();
    ig->addWidget(panel, 1, 0, 2, 1);
    m_imageSplitter = new QSplitter(Qt::Vertical, images);
    m_imageSplitter->setObjectName(QStringLiteral("splitter_images"));
    m_list = new QListWidget(m_imageSplitter);
    m_list->setObjectName(QStringLiteral("listWidget_images"));
    m_view = new QGraphicsView(m_imageSplitter);
    m_view->setObjectName(QStringLiteral("graphicsView"));
    ig->addWidget(m_imageSplitter, 1, 1, 2, 2);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(m_buttons, 1, 0);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Each widget takes focus after the one before it in this array.
    QWidget *order[] = {m_name, m_category, m_width, firstSize, m_height, select, up, down, del, m_list, m_view};
    for (size_t i = 1; i < sizeof order / sizeof *order; ++i)
        setTabOrder(order[i - 1], order[i]);

    m_scene = new QGraphicsScene(this);
    m_view->setScene(m_scene);
    // Made before any spin-box value can change after wiring, since those slots call the preview.
    m_preview = std::make_unique<ImagePreview>(m_scene);
    // This also connects on_buttonBox_accepted, after the explicit accept connection above, so it
    // runs after accept().
    QMetaObject::connectSlotsByName(this);
}

std::unique_ptr<ScadaComponentData> DefineObject::newObject() const
{
    // Mirrors the OK button's state.
    if (!m_valid)
        return nullptr;
    auto data = std::make_unique<ScadaComponentData>();
    data->setName(m_name->text());
    data->setCategory(m_category->text());
    data->setUid(m_uid);
    // Copies again so the returned record and the dialog each free their own images.
    QList<ImageData *> copies;
    for (const ImageData *img : m_images)
        copies.append(copyOf(*img));
    data->setImages(copies);
    // The stored size, so an out-of-range size from a loaded record survives unless a spin box was
    // changed.
    data->setDefaultSize(m_defaultSize);
    return data;
}

// Callers append the matching ImageData to m_images themselves.
void DefineObject::addRow(const QIcon &icon, int index)
{
    auto *item = new QListWidgetItem(icon, tr("Index : %1").arg(index), m_list);
    item->setSizeHint(rowSize);
}

void DefineObject::addImageFiles(const QStringList &files)
{
    QStringList unreadable;
    for (const QString &path : files) {
        QFile file(path);
        // An unopenable path is only collected, so it does not stop the remaining files.
        if (!file.open(QIODevice::ReadOnly)) {
            unreadable << QDir::toNativeSeparators(path);
            continue;
        }
        // The whole file is kept as raw bytes; nothing here checks that it is an image.
        auto *img = new ImageData(file.readAll());
        img->suffix = QFileInfo(path).suffix();
        // The row count before adding is the new row's position; e.g. with two rows the new image
        // gets index 2.
        img->index = m_list->count();
        m_images.append(img);
        addRow(QIcon(path), img->index);
    }
    // Runs even when nothing was added, and before the warning so the OK state is current while it
    // shows.
    updateValid();
    if (!unreadable.isEmpty())
        QMessageBox::warning(this, tr("Component Definition"),
                             tr("These image files cannot be read and were not added:\n%1")
                                 .arg(unreadable.join(QLatin1Char('\n'))));
}

void DefineObject::updateValid()
{
    // Whitespace-only text counts as filled.
    m_valid = !m_name->text().isEmpty() && !m_category->text().isEmpty() && !m_images.isEmpty();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(m_valid);
}

void DefineObject::on_lineEdit_name_textChanged(const QString &)
{
    updateValid();
}

void DefineObject::on_lineEdit_category_textChanged(const QString &)
{
    updateValid();
}

void DefineObject::on_toolButton_imageSelect_clicked()
{
    const QStringList files = FileChooser::openFiles(this, tr("Select image files"), Core::lastVisitedDir,
                                                     tr("Images (*.png *.gif *.jpg *.svg)"));
    // Cancelling returns an empty list and changes nothing.
    if (files.isEmpty())
        return;
    // The first chosen file's folder becomes the next starting folder, even if that file then
    // fails to open.
    Core::lastVisitedDir = QFileInfo(files.first()).absolutePath();
    addImageFiles(files);
}

void DefineObject::on_listWidget_images_clicked(const QModelIndex &)
{
    // Uses the current row, not the clicked index; the range check also covers no selection (-1).
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_images.size())
        return;
    // Shown at the spin-box size, which can differ from an unclamped stored default.
    m_preview->show(*m_images.at(row)->data, QSize(m_width->value(), m_height->value()));
}

void DefineObject::on_spinBox_width_valueChanged(int value)
{
    // Any change, typed or set in code, overwrites the stored width.
    m_defaultSize.setWidth(value);
    m_preview->resize(QSize(m_width->value(), m_height->value()));
}

void DefineObject::on_spinBox_height_valueChanged(int value)
{
    m_defaultSize.setHeight(value);
    m_preview->resize(QSize(m_width->value(), m_height->value()));
}

void DefineObject::on_pushButton_firstImSize_clicked()
{
    if (m_images.isEmpty())
        return;
    // An empty or undecodable first image leaves the size alone.
    const QImage first = QImage::fromData(*m_images.first()->data);
    if (first.isNull())
        return;
    // setValue clamps and fires the slots, so m_defaultSize takes the clamped values; e.g. a 2000
    // by 40000 image gives 2000 by 30000.
    m_width->setValue(first.width());
    m_height->setValue(first.height());
}

// For a step of -1 or 1, taking and reinserting the item matches the swap done on m_images.
void DefineObject::moveCurrent(int step)
{
    const int row = m_list->currentRow();
    const int to = row + step;
    // Up from row 0 gives to = -1 and does nothing, as does a move past the last row.
    if (row < 0 || to < 0 || to >= m_list->count())
        return;
    QListWidgetItem *item = m_list->takeItem(row);
    m_list->insertItem(to, item);
    m_images.swapItemsAt(row, to);
    // Keeps the moved row selected so repeated clicks keep moving it.
    m_list->setCurrentRow(to);
    renumber();
}

void DefineObject::on_pushButton_up_clicked()
{
    moveCurrent(-1);
}

void DefineObject::on_pushButton_down_clicked()
{
    moveCurrent(1);
}

void DefineObject::on_pushButton_delete_clicked()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over, so it is deleted here.
    delete m_list->takeItem(row);
    if (row < m_images.size())
        delete m_images.takeAt(row);
    // Removing the last image disables OK.
    updateValid();
    // E.g. deleting row 0 of three relabels the other two as 0 and 1.
    renumber();
}

// After this, stored indexes and row labels run 0 to n-1 in row order.
void DefineObject::renumber()
{
    for (int i = 0; i < m_images.size(); ++i) {
        m_images[i]->index = i;
        m_list->item(i)->setText(tr("Index : %1").arg(i));
    }
}

void DefineObject::on_buttonBox_accepted()
{
    // OK accepts the dialog through the button box
}

} // namespace symbolforge
