#ifndef TAGSELECTBOX_H
#define TAGSELECTBOX_H

#include <QWidget>

class QLineEdit;
class QStandardItemModel;

// A read-only tag field over the project's flat tag model.
class TagSelectBox : public QWidget
{
    Q_OBJECT
public:
    explicit TagSelectBox(QWidget *parent = nullptr);

    // Not owned; the search dialog reads it.
    void setModel(QStandardItemModel *model);
    // Shows that row of the tag model in the line; -1 or an unknown row clears it.
    void setCurrentIndex(int row);

signals:
    void currentIndexChanged(int row);

private:
    QStandardItemModel *m_model = nullptr;
    QLineEdit *m_line = nullptr;
    int m_row = -1;
};

#endif // TAGSELECTBOX_H
