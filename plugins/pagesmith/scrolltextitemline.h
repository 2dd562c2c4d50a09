#ifndef PAGESMITH_SCROLLTEXTITEMLINE_H
#define PAGESMITH_SCROLLTEXTITEMLINE_H

#include <QWidget>

class QLineEdit;
class QStandardItemModel;
class QToolButton;
class TagSelectBox;

namespace pagesmith {

// One scrolling message: add, remove, a tag box and the message text.
class ScrollTextItemLine : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollTextItemLine(QStandardItemModel *model, QWidget *parent = nullptr);

    // A tag the model does not hold leaves the box empty.
    void setTagId(int id);
    // -1 while the box is empty.
    int getTagId() const;
    void setTextMessage(const QString &text);
    QString getTextMessage() const { return m_message; }
    bool valid() const { return m_valid; }

    TagSelectBox *tagBox() const { return m_box; }
    QLineEdit *messageEdit() const { return m_lineEdit; }

signals:
    void newLine(ScrollTextItemLine *line);
    void deleteMe(ScrollTextItemLine *line);

public slots:
    void on_lineEdit_textChanged(const QString &text);
    void on_toolButton_add_clicked();
    void on_toolButton_remove_clicked();
    void setInvalid();

private:
    QToolButton *m_add;
    QToolButton *m_remove;
    TagSelectBox *m_box;
    QLineEdit *m_lineEdit;
    QStandardItemModel *m_model;
    QString m_message;
    bool m_valid = true;
};

} // namespace pagesmith

#endif
