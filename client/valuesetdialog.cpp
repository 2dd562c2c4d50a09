#include "valuesetdialog.h"

#include "ui_valuesetdialog.h"

#include <QLineEdit>
#include <QPushButton>

namespace station {

ValueSetDialog::ValueSetDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new ::Ui::ValueSetDialog)
{
    ui->setupUi(this);
    m_low = ui->doubleSpinBox->minimum();
    m_high = ui->doubleSpinBox->maximum();
    // The operator types the value: nothing is offered.
    ui->doubleSpinBox->clear();
    connect(ui->doubleSpinBox, &QDoubleSpinBox::textChanged, this, &ValueSetDialog::updateOk);
    updateOk();
}

ValueSetDialog::~ValueSetDialog() = default;

void ValueSetDialog::setLimits(double low, double high)
{
    // The box itself keeps its wide range: bound to the limits it would drop
    // the keystroke that leaves them, so 12 typed against 10 would read 1.
    m_low = low;
    m_high = high;
    QDoubleSpinBox *box = ui->doubleSpinBox;
    box->setRange(qMin(low, box->minimum()), qMax(high, box->maximum()));
    box->clear();
    updateOk();
}

double ValueSetDialog::value() const
{
    return ui->doubleSpinBox->value();
}

QDoubleSpinBox *ValueSetDialog::spinBox() const
{
    return ui->doubleSpinBox;
}

bool ValueSetDialog::okEnabled() const
{
    return ui->buttonBox->button(QDialogButtonBox::Ok)->isEnabled();
}

void ValueSetDialog::on_doubleSpinBox_valueChanged(double)
{
    updateOk();
}

// The spin box keeps its last value while the text is empty: Ok follows the
// text.
void ValueSetDialog::updateOk()
{
    QDoubleSpinBox *box = ui->doubleSpinBox;
    bool ok = false;
    const double typed = box->locale().toDouble(box->cleanText(), &ok);
    ui->buttonBox->button(QDialogButtonBox::Ok)
        ->setEnabled(ok && box->hasAcceptableInput() && typed >= m_low && typed <= m_high);
}

} // namespace station
