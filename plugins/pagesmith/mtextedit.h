#ifndef MTEXTEDIT_H
#define MTEXTEDIT_H

#include <QTextEdit>

class QImage;

// Text area of the rich text editor: pasted or dropped images are embedded
// into the document as inline data.
class MTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit MTextEdit(QWidget *parent = nullptr);

    // Encodes the image in the given format and inserts it at the cursor.
    void dropImage(const QImage &image, const QString &format);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
};

#endif // MTEXTEDIT_H
