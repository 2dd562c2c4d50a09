#ifndef REPLACETAGSDIALOG_H
#define REPLACETAGSDIALOG_H

#include <QDialog>

class QLineEdit;

// Asks for the tag name prefix to replace and its replacement. The prefixes
// follow every edit, so they always equal the final texts of the boxes.
class ReplaceTagsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReplaceTagsDialog(QWidget *parent = nullptr);

    QString getFromPref() const { return m_fromPrefix; }
    QString getToPref() const { return m_toPrefix; }
    // Store a prefix without showing it in the boxes.
    void setFromPref(const QString &prefix) { m_fromPrefix = prefix; }
    void setToPref(const QString &prefix) { m_toPrefix = prefix; }

private slots:
    void on_lineEdit_fromPrefix_textChanged(const QString &text);
    void on_lineEdit_toPrefix_textChanged(const QString &text);
    void on_pushButton_start_clicked();
    void on_pushButton_cancel_clicked();

private:
    QLineEdit *m_fromLine = nullptr;
    QLineEdit *m_toLine = nullptr;
    QString m_fromPrefix;
    QString m_toPrefix;
};

#endif // REPLACETAGSDIALOG_H
