#ifndef ACCESSDESK_RIGHTSBOXES_H
#define ACCESSDESK_RIGHTSBOXES_H

#include <QObject>
#include <QString>
#include <QVector>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QTreeWidget;
class QWidget;

namespace accessdesk {

// The 128 rights check boxes of a rights tree (row r is right r+1) and the
// two signed words they stand for; the users and groups pages share them.
class RightsBoxes
{
public:
    // Fills `tree` with its two columns and 128 rows, a box in each row;
    // the boxes are children of `owner`.
    RightsBoxes(QTreeWidget *tree, QWidget *owner);

    QCheckBox *box(int row) const { return m_boxes.value(row); }
    void setWords(qint64 word1, qint64 word2);
    // From the text of one word: `first` 0 for the first word, 64 for the second.
    void setWord(int first, const QString &text);
    void words(qint64 &word1, qint64 &word2) const;
    void invert();
    void setAll(bool on);
    // Right names in id order; fewer than 128 leave the boxes without text.
    void setNames(const QList<QString> &names);

    // The "Invert | All | None" bar of link labels, named label_invert,
    // label_all and label_none for the page's by-name slots.
    static QHBoxLayout *linkBar(QWidget *parent);

private:
    QVector<QCheckBox *> m_boxes;
};

} // namespace accessdesk

#endif
