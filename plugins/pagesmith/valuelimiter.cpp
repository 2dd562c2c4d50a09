/*
 * Edits an optional pair of limits: a check box switches the Min and Max spin boxes on and off,
 * and each spin box change is passed on as a float signal. setLimitsActive and the value setters
 * are for loading state. Only a user click on the box emits clicked, while the value signals fire
 * for any change.
 */
#include "valuelimiter.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>

ValueLimiter::ValueLimiter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ValueLimiter"));
    resize(184, 109);
    auto *grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    m_active = new QCheckBox(tr("Set Possible Limits"), this);
    m_active->setObjectName(QStringLiteral("checkBox_setLimits"));
    auto *minLabel = new QLabel(tr("Min"), this);
    minLabel->setObjectName(QStringLiteral("label"));
    auto *maxLabel = new QLabel(tr("Max"), this);
    maxLabel->setObjectName(QStringLiteral("label_2"));
    m_low = new QDoubleSpinBox(this);
    m_low->setObjectName(QStringLiteral("doubleSpinBox_minimum"));
    m_high = new QDoubleSpinBox(this);
    m_high->setObjectName(QStringLiteral("doubleSpinBox_maximum"));
    // These fields have four decimals and no arrows. setValue rounds to 4 decimals and clamps to
    // the range, so setHighLimit(-5) shows 0.
    for (QDoubleSpinBox *field : {m_high, m_low}) {
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        field->setDecimals(4);
        // The lower end keeps negative limits out.
        field->setRange(0, 1e15);
    }
    grid->addWidget(m_active, 0, 0);
    grid->addWidget(minLabel, 1, 0);
    grid->addWidget(m_low, 2, 0);
    grid->addWidget(maxLabel, 3, 0);
    grid->addWidget(m_high, 4, 0);
    connect(m_active, &QCheckBox::clicked, this, &ValueLimiter::on_checkBox_setLimits_clicked);
    connect(m_high, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ValueLimiter::on_doubleSpinBox_maximum_valueChanged);
    connect(m_low, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &ValueLimiter::on_doubleSpinBox_minimum_valueChanged);
}

void ValueLimiter::on_doubleSpinBox_minimum_valueChanged(double value)
{
    // The double is narrowed to float, so digits beyond about seven significant figures are lost.
    emit lowValChanged(float(value));
}

void ValueLimiter::on_doubleSpinBox_maximum_valueChanged(double value)
{
    emit highValChanged(float(value));
}

void ValueLimiter::on_checkBox_setLimits_clicked(bool on)
{
    m_high->setEnabled(on);
    m_low->setEnabled(on);
    emit clicked(on);
}

void ValueLimiter::setLimitsActive(bool active)
{
    // setChecked does not emit clicked, so loading state here never reaches
    // on_checkBox_setLimits_clicked; the fields are enabled by hand to match.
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
