#ifndef UTILS_FILENAMEVALIDATINGLINEEDIT_H
#define UTILS_FILENAMEVALIDATINGLINEEDIT_H

#include <QLineEdit>

namespace Utils {

// A line for a plain file name: no folder parts, no characters that other
// systems refuse in names, not "." or "..".
class FileNameValidatingLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit FileNameValidatingLineEdit(QWidget *parent = nullptr);

    bool isValid() const { return m_valid; }
    QString errorMessage() const { return m_error; }
    static bool validateFileName(const QString &name, QString *errorMessage = nullptr);

signals:
    void validChanged(bool valid);
    void validReturnPressed();

private:
    void revalidate();

    bool m_valid = false;
    QString m_error;
};

} // namespace Utils

#endif
