#ifndef STATION_VALUESETDIALOG_H
#define STATION_VALUESETDIALOG_H

#include <QDialog>

#include <memory>

namespace Ui {
class ValueSetDialog;
}

class QDoubleSpinBox;

namespace station {

// "Set Value": the operator types the value a component object writes. Ok is
// on only while the typed value lies within the limits.
class ValueSetDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ValueSetDialog(QWidget *parent = nullptr);
    ~ValueSetDialog() override;

    void setLimits(double low, double high);
    // The typed value itself: written as it stands, not rounded for show.
    double value() const;
    QDoubleSpinBox *spinBox() const;
    bool okEnabled() const;

private slots:
    void on_doubleSpinBox_valueChanged(double value);
    void updateOk();

private:
    std::unique_ptr<::Ui::ValueSetDialog> ui;
    double m_low = 0;
    double m_high = 0;
};

} // namespace station

#endif
