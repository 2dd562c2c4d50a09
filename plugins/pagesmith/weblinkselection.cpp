#include "weblinkselection.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QVBoxLayout>

WeblinkSelection::WeblinkSelection(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(column->contentsMargins().left(), 0, column->contentsMargins().right(), 0);
    m_active = new QCheckBox(tr("Add Link"), this);
    m_address = new QLineEdit(this);
    m_address->setPlaceholderText(tr("link address"));
    column->addWidget(m_active);
    column->addWidget(m_address);
    connect(m_address, &QLineEdit::textChanged, this, &WeblinkSelection::textChanged);
    connect(m_active, &QCheckBox::clicked, this, [this](bool checked) {
        emit clicked(checked);
        m_address->setEnabled(checked);
    });
}

void WeblinkSelection::setLinkActive(bool active)
{
    m_active->setChecked(active);
    m_address->setEnabled(active);
}

void WeblinkSelection::setLinkAddress(const QString &address)
{
    m_address->setText(address);
}
