/*
 * A base search dialog laid out from a Form supplied by a subclass: a filter line, a list view and
 * a Cancel button. A subclass hands showFiltered a new NameFilterModel over its source model, and
 * the dialog keeps it and applies the current filter text. From then on, each keystroke updates
 * the pattern. A double click maps the proxy row back to the source model, stores it as the chosen
 * index and accepts. Cancel rejects. Before any showFiltered call, typing and double clicks do
 * nothing.
 */
#include "searchselector.h"

#include "namefiltermodel.h"

#include <QGridLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpacerItem>

SearchSelector::SearchSelector(const Form &form, QWidget *parent)
    : QDialog(parent)
{
    resize(form.size);
    setWindowTitle(form.title);
    auto *grid = new QGridLayout(this);
    if (form.zeroMargins)
        grid->setContentsMargins(0, 0, 0, 0);
    lineEdit = new QLineEdit(this);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setPlaceholderText(form.placeholder);
    listView = new QListView(this);
    listView->setObjectName(form.listName);
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView->setUniformItemSizes(true); // a project may hold tens of thousands of names
    pushButton_cancel = new QPushButton(tr("Cancel"), this);
    pushButton_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    grid->addWidget(lineEdit, 0, 0, 1, 2);
    grid->addWidget(listView, 1, 0, 1, 2);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
    grid->addWidget(pushButton_cancel, 2, 1);

    connect(lineEdit, &QLineEdit::textChanged, this, &SearchSelector::on_lineEdit_textChanged);
    connect(listView, &QAbstractItemView::doubleClicked, this, &SearchSelector::itemDoubleClicked);
    connect(pushButton_cancel, &QPushButton::clicked, this, &SearchSelector::on_pushButton_cancel_clicked);
}

// The view lets go of the filter before the filter goes.
SearchSelector::~SearchSelector()
{
    listView->setModel(nullptr);
}

void SearchSelector::showFiltered(std::unique_ptr<NameFilterModel> filter, QAbstractItemModel *source, int nameColumn)
{
    filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    filter->setSourceModel(source);
    // Applying the text already in the line means a reopened dialog shows the list filtered by
    // what was typed before.
    filter->setNamePattern(lineEdit->text());
    QItemSelectionModel *oldSelection = listView->selectionModel();
    listView->setModel(filter.get());
    delete oldSelection; // the view makes a new one and keeps the old otherwise
    listView->setModelColumn(nameColumn);
    // The view is switched to the new filter before this move assignment deletes the previous one,
    // so the view never points at a deleted model.
    m_filter = std::move(filter);
}

void SearchSelector::setCurrentText(const QString &text)
{
    lineEdit->setText(text);
}

void SearchSelector::on_lineEdit_textChanged(const QString &text)
{
    if (m_filter)
        m_filter->setNamePattern(text);
}

void SearchSelector::itemDoubleClicked(const QModelIndex &index)
{
    if (!m_filter || !index.isValid())
        return;
    // mapToSource turns the view's proxy row into a source row, which stays meaningful after the
    // filter text changes.
    m_chosen = m_filter->mapToSource(index);
    accept();
}

void SearchSelector::on_pushButton_cancel_clicked()
{
    reject();
}
