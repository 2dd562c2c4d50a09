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
    // The operator types the value: nothing is offered.
    ui->doubleSpinBox->clear();
    connect(ui->doubleSpinBox, &QDoubleSpinBox::textChanged, this, &ValueSetDialog::updateOk);
    updateOk();
}

ValueSetDialog::~ValueSetDialog() = default;

void ValueSetDialog::setLimits(double low, double high)
{
    ui->doubleSpinBox->setRange(low, high);
    ui->doubleSpinBox->clear();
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

// The spin box keeps its last value while the text is empty or beyond the
// range: Ok follows the text.
void ValueSetDialog::updateOk()
{
    QDoubleSpinBox *box = ui->doubleSpinBox;
    QString text = box->cleanText();
    bool ok = false;
    const double typed = box->locale().toDouble(text, &ok);
    ui->buttonBox->button(QDialogButtonBox::Ok)
        ->setEnabled(ok && box->hasAcceptableInput() && typed >= box->minimum() && typed <= box->maximum());
}

} // namespace station
