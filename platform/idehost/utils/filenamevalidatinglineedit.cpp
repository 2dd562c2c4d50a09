/*
 * Checks a typed file name on every edit. validateFileName() rejects empty names, "." and "..",
 * path or reserved characters, control characters, and leading or trailing blanks. revalidate()
 * shows the reason as a tooltip, colors the text red while the name is invalid, and emits
 * validChanged only when validity flips.
 */
#include "filenamevalidatinglineedit.h"

#include <QPalette>

namespace Utils {

FileNameValidatingLineEdit::FileNameValidatingLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &FileNameValidatingLineEdit::revalidate);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (m_valid)
            emit validReturnPressed();
    });
    // The initial state is set without colors or signals, so an empty line starts invalid and
    // later edits signal only on a change.
    m_valid = validateFileName(text(), &m_error);
}

bool FileNameValidatingLineEdit::validateFileName(const QString &name, QString *errorMessage)
{
    auto fail = [errorMessage](const QString &why) {
        if (errorMessage)
            *errorMessage = why;
        return false;
    };
    if (name.isEmpty())
        return fail(tr("The name must not be empty."));
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return fail(tr("The name must not be \"%1\".").arg(name));
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (const QChar c : name) {
        if (forbidden.contains(c))
            return fail(tr("The name must not contain \"%1\".").arg(c));
        if (c.unicode() < 0x20)
            return fail(tr("The name must not contain control characters."));
    }
    // trimmed() strips whitespace at both ends, so " a" and "a " fail here.
    if (name.trimmed() != name)
        return fail(tr("The name must not start or end with blanks."));
    if (errorMessage)
        errorMessage->clear();
    return true;
}

void FileNameValidatingLineEdit::revalidate()
{
    const bool valid = validateFileName(text(), &m_error);
    setToolTip(m_error);
    QPalette p = palette();
    p.setColor(QPalette::Text, valid ? QPalette().color(QPalette::Text) : QColor(Qt::red));
    setPalette(p);
    if (valid != m_valid) {
        m_valid = valid;
        emit validChanged(valid);
    }
}

} // namespace Utils
