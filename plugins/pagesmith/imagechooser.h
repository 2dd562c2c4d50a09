#ifndef IMAGECHOOSER_H
#define IMAGECHOOSER_H

#include <QWidget>

class QLineEdit;
class QToolButton;

// An image path line with a chooser button over the page's image folder.
class ImageChooser : public QWidget
{
    Q_OBJECT
public:
    explicit ImageChooser(QWidget *parent = nullptr);

    void setText(const QString &text);
    // The image folder becomes base/images.
    void setFilePath(const QString &base);

signals:
    void textChanged(const QString &text);

private:
    QLineEdit *m_line = nullptr;
    QToolButton *m_choose = nullptr;
    QString m_imageFolder;
};

#endif // IMAGECHOOSER_H
