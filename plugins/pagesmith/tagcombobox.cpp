/*
 * Pairs a search button with a CustomComboBox over a flat tag model. The combo holds the current
 * row, and its index changes are passed on as this widget's own signal. Tag ids are read and found
 * through the model's shared TagRowIndex, which keeps ids in column 0. The search button opens the
 * TagSelector modally, starts it from the combo's text, and applies the chosen row only when the
 * dialog is accepted.
 */
#include "tagcombobox.h"

#include "customcombobox.h"
#include "tagrowindex.h"

#include <QGridLayout>
#include <QStandardItemModel>
#include <QToolButton>

TagComboBox::TagComboBox(QWidget *parent)
    : QWidget(parent)
{
    resize(232, 22);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    toolButton_tagSearch = new QToolButton(this);
    toolButton_tagSearch->setObjectName(QStringLiteral("toolButton_tagSearch"));
    toolButton_tagSearch->setIcon(QIcon(QStringLiteral(":/images/searchUser.png")));
    comboBox_tagList = new CustomComboBox(this);
    comboBox_tagList->setObjectName(QStringLiteral("comboBox_tagList"));
    grid->addWidget(toolButton_tagSearch, 0, 0);
    grid->addWidget(comboBox_tagList, 0, 1);

    connect(toolButton_tagSearch, &QToolButton::clicked, this, &TagComboBox::on_toolButton_tagSearch_clicked);
    // QOverload picks the int form of the combo's signal. It is re-emitted unchanged, so any
    // change of the list's row reaches listeners, whether it came from the user, from
    // setCurrentIndex or from the dialog.
    connect(comboBox_tagList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TagComboBox::currentIndexChanged);
}

void TagComboBox::setModel(QStandardItemModel *model)
{
    m_model = model;
    m_selector.setModel(model);
    // A null model empties m_model, so the id methods answer -1 or do nothing. The combo keeps the
    // model it had before.
    if (model)
        comboBox_tagList->setModel(model);
}

void TagComboBox::setModelColumn(int column)
{
    comboBox_tagList->setModelColumn(column);
}

void TagComboBox::setCurrentIndex(int row)
{
    comboBox_tagList->setCurrentIndex(row);
}

int TagComboBox::currentIndex() const
{
    return comboBox_tagList->currentIndex();
}

QString TagComboBox::currentText() const
{
    return comboBox_tagList->currentText();
}

int TagComboBox::getCurrentTagId() const
{
    if (!m_model)
        return -1;
    // idOfRow checks the range itself, so a combo with no current row (-1) gives -1 here.
    return TagRowIndex::of(m_model)->idOfRow(comboBox_tagList->currentIndex());
}

void TagComboBox::setCurrentTagId(int tagId)
{
    if (!m_model)
        return;
    const int row = TagRowIndex::of(m_model)->rowOfId(tagId);
    // When the row differs from the current one, the combo emits currentIndexChanged, and that is
    // forwarded.
    if (row >= 0)
        comboBox_tagList->setCurrentIndex(row);
}

void TagComboBox::on_toolButton_tagSearch_clicked()
{
    m_selector.setCurrentText(comboBox_tagList->currentText());
    // exec runs a nested event loop in which this box may be deleted. The guarded pointer shows
    // whether it still exists before the combo is touched.
    const QPointer<TagComboBox> self(this);
    const int answer = m_selector.exec();
    if (self && answer == QDialog::Accepted)
        comboBox_tagList->setCurrentIndex(m_selector.chosenIndex().row());
}
