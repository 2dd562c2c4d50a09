/*
 * Shows a search dialog for scheduler tags: the text typed in the line edit becomes a
 * case-insensitive regular expression on a ScheduleTagFilterModel1 name filter. The list below it
 * shows the rows that match, with a Cancel button under it. Double-clicking a row stores its
 * index, mapped into the model given to setModel, and accepts. Cancel rejects and leaves the
 * stored index as it was.
 */
#include "schedulertagselector.h"

#include "scheduletagfiltermodel1.h"
#include "tagdefinitions.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpacerItem>

namespace pagesmith {

SchedulerTagSelector::SchedulerTagSelector(QWidget *parent)
    : QDialog(parent)
{
    resize(184, 266);
    setWindowTitle(tr("Select Scheduler Tag"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setPlaceholderText(tr("Write a tagname..."));
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("listView_tagList"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    grid->addWidget(m_lineEdit, 0, 0, 1, 2);
    grid->addWidget(m_list, 1, 0, 1, 2);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
    grid->addWidget(m_cancel, 2, 1);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &SchedulerTagSelector::on_lineEdit_textChanged);
    connect(m_list, &QListView::doubleClicked, this, &SchedulerTagSelector::itemDoubleClicked);
    connect(m_cancel, &QPushButton::clicked, this, &SchedulerTagSelector::on_pushButton_cancel_clicked);
}

void SchedulerTagSelector::setModel(QAbstractItemModel *model)
{
    // As in the picker, the new filter is attached to the list before the old filter is deleted.
    auto *filter = new ScheduleTagFilterModel1(this);
    filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    filter->setSourceModel(model);
    m_list->setModel(filter);
    m_list->setModelColumn(1); // the name, among the kept columns id, name, type
    delete m_filter;
    m_filter = filter;
    // the filter line keeps what was typed
    on_lineEdit_textChanged(m_lineEdit->text());
}

void SchedulerTagSelector::on_lineEdit_textChanged(const QString &text)
{
    // The text is used as a regular expression, so characters such as '.' or '(' act as pattern
    // syntax rather than literal text.
    if (m_filter)
        m_filter->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive));
}

void SchedulerTagSelector::itemDoubleClicked(const QModelIndex &index)
{
    // The view's index belongs to the filter, so it is mapped back to the model passed to
    // setModel. The combo can then use the row directly.
    m_chosen = m_filter->mapToSource(index);
    accept();
}

void SchedulerTagSelector::on_pushButton_cancel_clicked()
{
    reject();
}

} // namespace pagesmith
