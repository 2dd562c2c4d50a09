/*
 * Edits an optional web link: a check box enables the address line. Edits to the line are
 * forwarded as textChanged, and user clicks on the box as clicked. setLinkActive loads the box
 * state without emitting clicked and sets the line's enabled state to match.
 */
#include "weblinkselection.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

WeblinkSelection::WeblinkSelection(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WeblinkSelection"));
    resize(242, 43);
    auto *column = new QVBoxLayout(this);
    // Only the top and bottom margins are zeroed; the side margins stay.
    column->setContentsMargins(column->contentsMargins().left(), 0, column->contentsMargins().right(), 0);
    m_active = new QCheckBox(tr("Add Link"), this);
    m_active->setObjectName(QStringLiteral("checkBox_link"));
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("lineEdit_link"));
    m_address->setPlaceholderText(tr("link address"));
    column->addWidget(m_active);
    column->addWidget(m_address);
    // This is a signal-to-signal connection, so every text change, including one from
    // setLinkAddress, is re-emitted unchanged.
    connect(m_address, &QLineEdit::textChanged, this, &WeblinkSelection::textChanged);
    connect(m_active, &QCheckBox::clicked, this, &WeblinkSelection::on_checkBox_link_clicked);
}

void WeblinkSelection::on_checkBox_link_clicked(bool on)
{
    m_address->setEnabled(on);
    emit clicked(on);
}

void WeblinkSelection::setLinkActive(bool active)
{
    m_active->setChecked(active);
    m_address->setEnabled(active);
}

bool WeblinkSelection::linkActive() const
{
    return m_active->isChecked();
}

void WeblinkSelection::setLinkAddress(const QString &address)
{
    m_address->setText(address);
}

QString WeblinkSelection::linkAddress() const
{
    return m_address->text();
}
