#ifndef MRICHTEXTEDIT_H
#define MRICHTEXTEDIT_H

#include <QWidget>

class QTextEdit;

// A rich text editor; the tooltip of a component object is edited in it.
class MRichTextEdit : public QWidget
{
    Q_OBJECT
public:
    explicit MRichTextEdit(QWidget *parent = nullptr);

    // HTML when the text begins with "<", else plain text.
    void setText(const QString &text);
    QString toHtml() const;
    QTextEdit *textEdit() const { return m_edit; }

signals:
    void textChanged();

private:
    QTextEdit *m_edit = nullptr;
};

#endif // MRICHTEXTEDIT_H
