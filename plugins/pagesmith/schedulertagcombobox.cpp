/*
 * Combines a search button and a combo box, both showing the shared tag model through a
 * ScheduleTagFilterModel that keeps only scheduler tags. The same filter is handed to a search
 * dialog, and a double-click choice there sets the combo's row. Tag ids are turned into source
 * rows and back through TagRowIndex. The filter then maps between source rows and combo rows.
 * setModel must run before the id methods do anything; until then they return -1 or change
 * nothing.
 */
#include "schedulertagcombobox.h"

#include "scheduletagfiltermodel.h"
#include "tagrowindex.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPointer>
#include <QStandardItemModel>
#include <QToolButton>

namespace pagesmith {

SchedulerTagComboBox::SchedulerTagComboBox(QWidget *parent)
    : QWidget(parent)
{
    resize(232, 22);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_search = new QToolButton(this);
    m_search->setObjectName(QStringLiteral("toolButton_tagSearch"));
    m_search->setIcon(QIcon(QStringLiteral(":/images/search.png")));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("comboBox_tagList"));
    grid->addWidget(m_search, 0, 0);
    grid->addWidget(m_combo, 0, 1);
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SchedulerTagComboBox::currentIndexChanged);
    connect(m_search, &QToolButton::clicked, this, &SchedulerTagComboBox::on_toolButton_tagSearch_clicked);
}

void SchedulerTagComboBox::setModel(QStandardItemModel *model)
{
    m_model = model;
    // The new filter is installed in the selector and the combo before the old one is deleted, so
    // neither view is left holding the deleted filter.
    auto *filter = new ScheduleTagFilterModel(this);
    filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    filter->setSourceModel(model);
    m_selector.setModel(filter);
    m_combo->setModel(filter);
    delete m_filter;
    m_filter = filter;
}

void SchedulerTagComboBox::setModelColumn(int column)
{
    m_combo->setModelColumn(column);
}

void SchedulerTagComboBox::setCurrentIndex(int row)
{
    m_combo->setCurrentIndex(row);
}

int SchedulerTagComboBox::currentIndex() const
{
    return m_combo->currentIndex();
}

QString SchedulerTagComboBox::currentText() const
{
    return m_combo->currentText();
}

int SchedulerTagComboBox::getCurrentTagId() const
{
    if (!m_filter)
        return -1;
    // A combo row is mapped through column 0 of the filter to a source row. An empty combo has row
    // -1, which gives an invalid index and so returns -1.
    const QModelIndex source = m_filter->mapToSource(m_filter->index(m_combo->currentIndex(), 0));
    if (!source.isValid())
        return -1;
    return TagRowIndex::of(m_model)->idOfRow(source.row());
}

void SchedulerTagComboBox::setCurrentTagId(int id)
{
    if (!m_model)
        return;
    // A negative row means the id is not in the model, and the selection stays as it was.
    const int row = TagRowIndex::of(m_model)->rowOfId(id);
    if (row < 0)
        return;
    // An invalid mapping means the filter hides that source row, which happens when its tag type
    // reads as 0.
    const QModelIndex mapped = m_filter->mapFromSource(m_model->index(row, 0));
    if (mapped.isValid())
        m_combo->setCurrentIndex(mapped.row());
    else
        emit iAmInvalid();
}

void SchedulerTagComboBox::on_toolButton_tagSearch_clicked()
{
    // The box may be destroyed while its dialog runs.
    const QPointer<SchedulerTagComboBox> self(this);
    // exec runs a nested event loop until the dialog closes. chosenIndex lies in the model given
    // to the selector, which is m_filter, so its row is directly a combo row.
    const int answer = m_selector.exec();
    if (self && answer == QDialog::Accepted && m_selector.chosenIndex().isValid())
        m_combo->setCurrentIndex(m_selector.chosenIndex().row());
}

} // namespace pagesmith
