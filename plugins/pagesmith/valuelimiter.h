#ifndef VALUELIMITER_H
#define VALUELIMITER_H

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;

// The limits editor: a box that switches the limits on and the two values
// (0 to 1e15; the minimum is not compared with the maximum).
class ValueLimiter : public QWidget
{
    Q_OBJECT
public:
    explicit ValueLimiter(QWidget *parent = nullptr);

    // Sets the box; the values are editable exactly while it is on.
    void setLimitsActive(bool active);
    bool limitsActive() const;
    void setHighLimit(float value);
    void setLowLimit(float value);
    float highLimit() const;
    float lowLimit() const;

signals:
    // Only when the user clicks the box.
    void clicked(bool checked);
    // Whenever a value changes, also when set by code.
    void highValChanged(float value);
    void lowValChanged(float value);

private slots:
    void on_doubleSpinBox_minimum_valueChanged(double value);
    void on_doubleSpinBox_maximum_valueChanged(double value);
    void on_checkBox_setLimits_clicked(bool on);

private:
    QCheckBox *m_active = nullptr;
    QDoubleSpinBox *m_high = nullptr;
    QDoubleSpinBox *m_low = nullptr;
};

#endif // VALUELIMITER_H
