#ifndef REPLACETAGSDIALOG_H
#define REPLACETAGSDIALOG_H

#include <QDialog>

class QLineEdit;

// Asks for the tag name prefix to replace and its replacement.
class ReplaceTagsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReplaceTagsDialog(QWidget *parent = nullptr);

    QString getFromPref() const { return m_fromPrefix; }
    QString getToPref() const { return m_toPrefix; }

private:
    QLineEdit *m_fromLine = nullptr;
    QLineEdit *m_toLine = nullptr;
    QString m_fromPrefix;
    QString m_toPrefix;
};

#endif // REPLACETAGSDIALOG_H
