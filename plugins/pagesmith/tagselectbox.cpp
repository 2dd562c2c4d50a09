/*
 * A read-only tag field between a search button and a clear button. Its state is only the
 * displayed name. setCurrentIndex writes the name of a row from column 1. currentIndex and the tag
 * id find the row again by name through the model's TagRowIndex. Both buttons change the field
 * first and then emit currentIndexChanged. Setting the index or id from code sets the field
 * without a signal.
 */
#include "tagselectbox.h"

#include "tagrowindex.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolButton>

TagSelectBox::TagSelectBox(QWidget *parent)
    : QWidget(parent)
{
    resize(300, 22);
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    toolButton_tagSearch = new QToolButton(this);
    toolButton_tagSearch->setObjectName(QStringLiteral("toolButton_tagSearch"));
    toolButton_tagSearch->setIcon(QIcon(QStringLiteral(":/images/searchUser.png")));
    label_taglist = new QLineEdit(this);
    label_taglist->setObjectName(QStringLiteral("label_taglist"));
    label_taglist->setReadOnly(true);
    // The grey background marks the field as filled only by the buttons; typing into it is not
    // possible.
    label_taglist->setStyleSheet(QStringLiteral("background-color: rgb(223, 223, 223);"));
    toolButton = new QToolButton(this);
    toolButton->setObjectName(QStringLiteral("toolButton"));
    toolButton->setIcon(QIcon(QStringLiteral(":/core/images/clean_pane_small.png")));
    toolButton->setText(QStringLiteral("..."));
    grid->addWidget(toolButton_tagSearch, 0, 0);
    grid->addWidget(label_taglist, 0, 1);
    grid->addWidget(toolButton, 0, 2);

    connect(toolButton_tagSearch, &QToolButton::clicked, this, &TagSelectBox::on_toolButton_tagSearch_clicked);
    connect(toolButton, &QToolButton::clicked, this, &TagSelectBox::on_toolButton_clicked);
}

void TagSelectBox::setModel(QStandardItemModel *model)
{
    m_model = model;
    m_selector.setModel(model);
}

void TagSelectBox::setCurrentIndex(int row)
{
    // Rows outside the model and a missing model both show an empty field, which currentIndex
    // reads back as -1.
    const bool known = m_model && row >= 0 && row < m_model->rowCount();
    label_taglist->setText(known ? m_model->index(row, 1).data(Qt::DisplayRole).toString() : QString());
}

int TagSelectBox::currentIndex() const
{
    const QString name = label_taglist->text();
    if (!m_model || name.isEmpty())
        return -1;
    // With duplicate names the first row wins, even if another row was chosen. Example: rows 3 and
    // 8 are both named "Pump". After setCurrentIndex(8) the field shows "Pump", currentIndex()
    // returns 3, and the tag id is row 3's.
    return TagRowIndex::of(m_model)->rowOfName(name);
}

QString TagSelectBox::currentText() const
{
    return label_taglist->text();
}

int TagSelectBox::getCurrentTagId() const
{
    const int row = currentIndex();
    // currentIndex gives -1 without a model, so a row of 0 or more means m_model is set here.
    return row < 0 ? -1 : TagRowIndex::of(m_model)->idOfRow(row);
}

void TagSelectBox::setCurrentTagId(int tagId)
{
    if (!m_model)
        return;
    const int row = TagRowIndex::of(m_model)->rowOfId(tagId);
    // setCurrentIndex emits nothing, so loading a saved id does not look like a user choice.
    if (row >= 0)
        setCurrentIndex(row);
}

void TagSelectBox::on_toolButton_tagSearch_clicked()
{
    m_selector.setCurrentText(label_taglist->text());
    // exec runs a nested event loop in which this box may be deleted. The guarded pointer is
    // checked before the field is touched.
    const QPointer<TagSelectBox> self(this);
    const int answer = m_selector.exec();
    if (!self || answer != QDialog::Accepted)
        return; // the box went while the dialog ran, or nothing was chosen
    // An invalid chosen index has row -1. The field then empties, and -1 is emitted.
    const int row = m_selector.chosenIndex().row();
    setCurrentIndex(row);
    emit currentIndexChanged(row);
}

void TagSelectBox::on_toolButton_clicked()
{
    if (!m_model)
        return;
    // Clearing selects the model's row named "-1" instead of emptying the field. Without such a
    // row the button does nothing and emits nothing.
    const int row = TagRowIndex::of(m_model)->rowOfName(QStringLiteral("-1"));
    if (row < 0)
        return; // no placeholder tag in this model
    setCurrentIndex(row);
    emit currentIndexChanged(row);
}
