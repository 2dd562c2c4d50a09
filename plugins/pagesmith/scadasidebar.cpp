/*
 * Builds the component sidebar: a search icon and a filter field over a tree, where typing hides
 * the child rows whose text does not match. One shared instance is kept in a static pointer made
 * on demand by getInstance, and each sidebar leaves the factory's list and clears that pointer
 * when destroyed.
 */
#include "scadasidebar.h"

#include "scadasidebarwidgetfactory.h"

#include "core/editormanager.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// Made by getInstance without a parent and reset by any sidebar's destructor.
ScadaSidebar *ScadaSidebar::mInstance = nullptr;

// Row 0 holds the 25 px search icon and the filter field, and the tree spans both columns of row 1
// with its header hidden.
void Ui_ScadaSidebar::setupUi(QWidget *ScadaSidebar)
{
    ScadaSidebar->setObjectName(QStringLiteral("ScadaSidebar"));
    ScadaSidebar->resize(234, 502);
    gridLayout = new QGridLayout(ScadaSidebar);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label = new QLabel(ScadaSidebar);
    label->setObjectName(QStringLiteral("label"));
    label->setMaximumSize(QSize(25, 25));
    label->setPixmap(QPixmap(QStringLiteral(":/images/search.png")));
    label->setScaledContents(true);
    gridLayout->addWidget(label, 0, 0);
    FilterLineEdit = new QLineEdit(ScadaSidebar);
    FilterLineEdit->setObjectName(QStringLiteral("FilterLineEdit"));
    gridLayout->addWidget(FilterLineEdit, 0, 1);
    treeWidget = new QTreeWidget(ScadaSidebar);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    auto *header = new QTreeWidgetItem;
    header->setText(0, QStringLiteral("1"));
    treeWidget->setHeaderItem(header);
    treeWidget->setHeaderHidden(true);
    treeWidget->setAnimated(true);
    gridLayout->addWidget(treeWidget, 1, 0, 1, 2);
    retranslateUi(ScadaSidebar);
}

void Ui_ScadaSidebar::retranslateUi(QWidget *ScadaSidebar)
{
    ScadaSidebar->setWindowTitle(QCoreApplication::translate("ScadaSidebar", "Form"));
    FilterLineEdit->setPlaceholderText(QCoreApplication::translate("ScadaSidebar", "Write object name to filter..."));
}

ScadaSidebar::ScadaSidebar(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_ScadaSidebar)
{
    ui->setupUi(this);
    QMetaObject::connectSlotsByName(this);
    connect(ui->FilterLineEdit, &QLineEdit::textChanged, this, &ScadaSidebar::filterLineTextChanged);
}

ScadaSidebar::~ScadaSidebar()
{
    // Always leave the shared list, also after the factory left the pool, so
    // no dangling entry survives to shutdown.
    ScadaSidebarWidgetFactory::sideBarList.removeAll(this);
    // Cleared whichever sidebar is destroyed, so the next getInstance call makes a new one.
    mInstance = nullptr;
    delete ui;
}

QTreeWidget *ScadaSidebar::getTreeWidget()
{
    firstRun = false;
    return ui->treeWidget;
}

Core::IEditor *ScadaSidebar::currentEditor() const
{
    return Core::EditorManager::currentEditor();
}

void ScadaSidebar::getInstance()
{
    if (!mInstance)
        mInstance = new ScadaSidebar(nullptr);
}

void ScadaSidebar::filterLineTextChanged(QString text)
{
    // Searches column 0 at every depth for rows containing the text. Top-level rows are never
    // hidden, only child rows missing from the matches, so a parent stays shown even when none of
    // its children match.
    const QList<QTreeWidgetItem *> matches =
        ui->treeWidget->findItems(text, Qt::MatchContains | Qt::MatchRecursive, 0);
    for (QTreeWidgetItemIterator it(ui->treeWidget); *it; ++it) {
        QTreeWidgetItem *item = *it;
        item->setHidden(!matches.contains(item) && item->parent());
    }
}
