#include "tagselectbox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStandardItemModel>

TagSelectBox::TagSelectBox(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_line = new QLineEdit(this);
    m_line->setReadOnly(true);
    row->addWidget(m_line);
}

void TagSelectBox::setModel(QStandardItemModel *model)
{
    m_model = model;
    setCurrentIndex(-1);
}

void TagSelectBox::setCurrentIndex(int row)
{
    const bool known = m_model && row >= 0 && row < m_model->rowCount();
    m_row = known ? row : -1;
    m_line->setText(known ? m_model->index(row, 0).data(Qt::DisplayRole).toString() : QString());
}
