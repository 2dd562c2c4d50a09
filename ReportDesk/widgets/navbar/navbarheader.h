#ifndef NAVBARHEADER_H
#define NAVBARHEADER_H

#include <QLabel>

class QToolButton;

// The title strip above the page stack, with the collapse button at its right.
class NavBarHeader : public QLabel {
    Q_OBJECT
public:
    explicit NavBarHeader(QWidget *parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());
    explicit NavBarHeader(
        const QString &text, QWidget *parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());

    QToolButton *button() const { return m_button; }

signals:
    void buttonClicked(bool checked);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createButton();
    QToolButton *m_button = nullptr;
};

#endif
