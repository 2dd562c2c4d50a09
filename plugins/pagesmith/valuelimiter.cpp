#include "valuelimiter.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>

ValueLimiter::ValueLimiter(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_active = new QCheckBox(this);
    m_high = new QDoubleSpinBox(this);
    m_low = new QDoubleSpinBox(this);
    for (QDoubleSpinBox *field : {m_high, m_low}) {
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        field->setDecimals(4);
        field->setRange(0, 1e15);
    }
    row->addWidget(m_active);
    row->addWidget(m_low);
    row->addWidget(m_high);
    connect(m_active, &QCheckBox::clicked, this, [this](bool checked) {
        emit clicked(checked);
        m_high->setEnabled(checked);
        m_low->setEnabled(checked);
    });
    connect(m_high, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double value) { emit highValChanged(float(value)); });
    connect(m_low, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double value) { emit lowValChanged(float(value)); });
}

void ValueLimiter::setLimitsActive(bool active)
{
    m_active->setChecked(active);
    m_high->setEnabled(active);
    m_low->setEnabled(active);
}

bool ValueLimiter::limitsActive() const
{
    return m_active->isChecked();
}

void ValueLimiter::setHighLimit(float value)
{
    m_high->setValue(value);
}

void ValueLimiter::setLowLimit(float value)
{
    m_low->setValue(value);
}

float ValueLimiter::highLimit() const
{
    return float(m_high->value());
}

float ValueLimiter::lowLimit() const
{
    return float(m_low->value());
}
