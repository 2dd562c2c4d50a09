#ifndef REPORTDESK_OPTIONSDIALOG_H
#define REPORTDESK_OPTIONSDIALOG_H

#include <QDialog>

class QComboBox;

namespace reportdesk {

// Language and country of the locale. The lists hold every language and
// country number of the locale system in order, so an index is the number.
class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    // The lists start at the parent's locale.
    explicit OptionsDialog(QWidget *parent = nullptr);

    int lang() const { return m_lang; }
    int country() const { return m_country; }

private slots:
    void on_comboBox_locales_currentIndexChanged(int index);
    void on_comboBox_countries_currentIndexChanged(int index);

private:
    QComboBox *m_locales;
    QComboBox *m_countries;
    int m_lang = 0;
    int m_country = 0;
};

} // namespace reportdesk

#endif
