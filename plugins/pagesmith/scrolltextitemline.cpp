/*
 * A single editable row in a list of scrolling messages: a tag picker fed by the shared item model
 * sits beside a line edit that holds the message text. The message is mirrored into m_message both
 * when code sets it and as the user types, so getTextMessage never reads the widget. The add and
 * remove buttons do no list work themselves. They only emit newLine or deleteMe with this row, so
 * the owner inserts or removes rows. Once the tag box reports itself invalid, valid() returns
 * false.
 */
#include "scrolltextitemline.h"

#include "scheduleitemline.h"
#include "tagselectbox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace pagesmith {

ScrollTextItemLine::ScrollTextItemLine(QStandardItemModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    resize(163, 22);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(1);
    row->setContentsMargins(0, 0, 3, 0);
    m_add = lineAddButton(this);
    m_remove = lineRemoveButton(this);
    m_box = new TagSelectBox(this);
    m_box->setObjectName(QStringLiteral("widget_combo"));
    m_box->setModel(model);
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    row->addWidget(m_add);
    row->addWidget(m_remove);
    row->addWidget(m_box);
    row->addWidget(m_lineEdit);
    connect(m_box, &TagSelectBox::iAmInvalid, this, &ScrollTextItemLine::setInvalid);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &ScrollTextItemLine::on_lineEdit_textChanged);
    connect(m_add, &QToolButton::clicked, this, &ScrollTextItemLine::on_toolButton_add_clicked);
    connect(m_remove, &QToolButton::clicked, this, &ScrollTextItemLine::on_toolButton_remove_clicked);
}

void ScrollTextItemLine::setTagId(int id)
{
    m_box->setCurrentTagId(id);
}

int ScrollTextItemLine::getTagId() const
{
    return m_box->getCurrentTagId();
}

void ScrollTextItemLine::setTextMessage(const QString &text)
{
    // Stored before setText. If the text differs from the line's current text, the textChanged
    // that setText emits stores the same value again through on_lineEdit_textChanged.
    m_message = text;
    m_lineEdit->setText(text);
}

void ScrollTextItemLine::on_lineEdit_textChanged(const QString &text)
{
    m_message = text;
}

void ScrollTextItemLine::on_toolButton_add_clicked()
{
    emit newLine(this);
}

void ScrollTextItemLine::on_toolButton_remove_clicked()
{
    emit deleteMe(this);
}

void ScrollTextItemLine::setInvalid()
{
    m_valid = false;
}

} // namespace pagesmith
