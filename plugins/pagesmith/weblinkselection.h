#ifndef WEBLINKSELECTION_H
#define WEBLINKSELECTION_H

#include <QWidget>

class QCheckBox;
class QLineEdit;

// The web link editor: an "Add Link" box above the address line; the address
// is editable exactly while the box is on.
class WeblinkSelection : public QWidget
{
    Q_OBJECT
public:
    explicit WeblinkSelection(QWidget *parent = nullptr);

    void setLinkActive(bool active);
    bool linkActive() const;
    void setLinkAddress(const QString &address);
    QString linkAddress() const;
    // The same, under the name the editing widget calls.
    QString linkAdress() const { return linkAddress(); }

signals:
    // Whenever the line's text changes, also when set by code.
    void textChanged(const QString &text);
    // Only when the user clicks the box.
    void clicked(bool checked);

private slots:
    void on_checkBox_link_clicked(bool on);

private:
    QCheckBox *m_active = nullptr;
    QLineEdit *m_address = nullptr;
};

#endif // WEBLINKSELECTION_H
