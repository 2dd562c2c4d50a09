#ifndef WEBLINKSELECTION_H
#define WEBLINKSELECTION_H

#include <QWidget>

class QCheckBox;
class QLineEdit;

// The web link editor: an "Add Link" box above the address line.
class WeblinkSelection : public QWidget
{
    Q_OBJECT
public:
    explicit WeblinkSelection(QWidget *parent = nullptr);

    void setLinkActive(bool active);
    void setLinkAddress(const QString &address);

signals:
    // Whenever the line's text changes, also when set by code.
    void textChanged(const QString &text);
    // Only when the user clicks the box.
    void clicked(bool checked);

private:
    QCheckBox *m_active = nullptr;
    QLineEdit *m_address = nullptr;
};

#endif // WEBLINKSELECTION_H
