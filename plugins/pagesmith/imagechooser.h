#ifndef IMAGECHOOSER_H
#define IMAGECHOOSER_H

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

// A page image cell: the image's path relative to the project folder, a
// button that copies a chosen image into the project's images folder, and one
// that clears the path (the file stays).
class ImageChooser : public QWidget
{
    Q_OBJECT
public:
    explicit ImageChooser(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    // The image folder becomes base/images; an empty base gives none.
    void setFilePath(const QString &base);
    QString imageFolder() const { return m_imageFolder; }

    // Asks for an existing image file (parent, title, start folder, filter)
    // and returns its path, or an empty string when cancelled. An open-file
    // dialog unless replaced; an empty function restores it.
    using FileChoice = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    static void setFileChoice(FileChoice choice);

signals:
    // Every change of the path, by program or by the buttons.
    void textChanged(const QString &text);

private slots:
    void on_toolButton_imageSelect_clicked();
    void on_pushButton_clear_clicked();

private:
    // Copies the image into the images folder; false (and a warning shown)
    // when the images folder or the copy cannot be had, or the engineer keeps
    // a different image of the same name.
    bool importImage(const QString &source, const QString &target);
    void warn(const QString &text);

    QLineEdit *m_line = nullptr;
    QToolButton *m_choose = nullptr;
    QPushButton *m_clear = nullptr;
    QString m_imageFolder;
};

#endif // IMAGECHOOSER_H
