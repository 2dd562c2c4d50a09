#ifndef TAGSELECTBOX_H
#define TAGSELECTBOX_H

#include <QWidget>

class QComboBox;
class QLineEdit;
class QStandardItemModel;

// A read-only tag field over the project's flat tag model.
class TagSelectBox : public QWidget
{
    Q_OBJECT
public:
    explicit TagSelectBox(QWidget *parent = nullptr);

    // Not owned; given on to the selector.
    void setModel(QStandardItemModel *model);
    QStandardItemModel *model() const { return m_model; }
    // Shows that row of the tag model in the line; -1 or an unknown row clears it.
    void setCurrentIndex(int row);
    int currentIndex() const { return m_row; }
    QString text() const;

signals:
    void currentIndexChanged(int row);

private:
    QStandardItemModel *m_model = nullptr;
    QComboBox *m_selector = nullptr;
    QLineEdit *m_line = nullptr;
    int m_row = -1;
};

#endif // TAGSELECTBOX_H
