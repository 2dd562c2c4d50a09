#ifndef VALUELIMITER_H
#define VALUELIMITER_H

#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;

// The limits editor: a box that switches the limits on and the two values.
class ValueLimiter : public QWidget
{
    Q_OBJECT
public:
    explicit ValueLimiter(QWidget *parent = nullptr);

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

private:
    QCheckBox *m_active = nullptr;
    QDoubleSpinBox *m_high = nullptr;
    QDoubleSpinBox *m_low = nullptr;
};

#endif // VALUELIMITER_H
