#ifndef STYLECHOOSER_H
#define STYLECHOOSER_H

#include <QWidget>

class QLineEdit;
class QToolButton;

// A style sheet line with select and clear buttons.
class StyleChooser : public QWidget
{
    Q_OBJECT
public:
    explicit StyleChooser(QWidget *parent = nullptr);

    // Shows the text without emitting textChanged. Hides QWidget's own
    // setter on purpose: the text is the value edited, not this widget's look.
    void setStyleSheet(const QString &styleSheet);
    // The text last given to setStyleSheet (typing and Clear leave it).
    QString styleSheet() const { return m_styleSheet; }

signals:
    void textChanged(const QString &text);

private slots:
    void on_toolButton_selectStyle_clicked();
    void on_toolButton_clearStyle_clicked();

private:
    QLineEdit *m_line = nullptr;
    QToolButton *m_select = nullptr;
    QToolButton *m_clear = nullptr;
    QString m_styleSheet;
};

#endif // STYLECHOOSER_H
