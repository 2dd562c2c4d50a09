#ifndef UTILS_PATHCHOOSER_H
#define UTILS_PATHCHOOSER_H

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace Utils {

// A folder (or file) field with a browse button; valid when the path names
// an existing folder (or file, for the file kinds).
class PathChooser : public QWidget
{
    Q_OBJECT
public:
    enum Kind { ExistingDirectory, Directory, File, ExistingCommand, Any };
    using Browser = std::function<QString(QWidget *parent, const QString &title, const QString &start)>;

    explicit PathChooser(QWidget *parent = nullptr);

    QString path() const;
    void setPath(const QString &path);
    Kind expectedKind() const { return m_kind; }
    void setExpectedKind(Kind kind);
    void setPromptDialogTitle(const QString &title) { m_title = title; }
    bool isValid() const;
    QString errorMessage() const;
    QLineEdit *lineEdit() const { return m_edit; }

    // The dialog behind "Browse..." (a native folder dialog by default).
    static void setBrowser(Browser browser);

signals:
    void validChanged(bool valid);
    void changed(const QString &path);
    void editingFinished();
    void returnPressed();
    void browsingFinished();

private:
    void textChanged();
    void browse();

    QLineEdit *m_edit;
    QPushButton *m_button;
    Kind m_kind = ExistingDirectory;
    QString m_title;
    bool m_valid = false;
};

} // namespace Utils

#endif
