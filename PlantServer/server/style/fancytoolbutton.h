#ifndef FANCYTOOLBUTTON_H
#define FANCYTOOLBUTTON_H

#include <QToolButton>
#include <QVector>

// A large button of the side action bar, bound to one action: its icon over a
// shadow with a hover glow, or for a "titledAction" a heading above the icon
// and a subtitle of up to two lines below it.
class FancyToolButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(float fader READ fader WRITE setFader)
public:
    explicit FancyToolButton(QWidget *parent = nullptr);

    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *e) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    float fader() const { return m_fader; }
    void setFader(float value)
    {
        m_fader = value;
        update();
    }

public slots:
    // The button shows and hides with its action.
    void actionChanged();

private:
    float m_fader = 0;
};

// Breaks a subtitle into two lines of at most availableWidth: at white space
// where the tail fits, else elided, with the rest after an ellipsis.
QVector<QString> splitInTwoLines(const QString &text, const QFontMetrics &fontMetrics,
                                 qreal availableWidth);

#endif
