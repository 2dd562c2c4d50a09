/*
 * Combines a line edit and a browse button so that typed or chosen text becomes a cleaned path,
 * checked against the expected kind. Each text change runs textChanged(). It recomputes the error
 * tooltip and emits changed() with the cleaned path. It emits validChanged() only when validity
 * flips, tracked in m_valid. browse() uses the shared browser function when one is set, else a Qt
 * file or folder dialog, and writes a non-empty choice back through setPath(), which leads to
 * textChanged() again.
 */
#include "pathchooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace Utils {

namespace {
// One browser function shared by every PathChooser. As a function-local static it exists on first
// use, and it stays empty until setBrowser() fills it.
PathChooser::Browser &browser()
{
    static PathChooser::Browser b;
    return b;
}
} // namespace

PathChooser::PathChooser(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QPushButton(tr("Browse..."), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    connect(m_edit, &QLineEdit::textChanged, this, &PathChooser::textChanged);
    connect(m_edit, &QLineEdit::editingFinished, this, &PathChooser::editingFinished);
    connect(m_edit, &QLineEdit::returnPressed, this, &PathChooser::returnPressed);
    connect(m_button, &QPushButton::clicked, this, &PathChooser::browse);
    // Seeds m_valid from the still-empty edit, which is invalid, so validChanged() later fires
    // only on a real flip.
    m_valid = isValid();
}

void PathChooser::setBrowser(Browser b)
{
    browser() = std::move(b);
}

QString PathChooser::path() const
{
    const QString text = m_edit->text().trimmed();
    // The text is trimmed, its separators turned into '/', then cleaned: " C:\a\..\b " becomes
    // "C:/b". Blank input stays empty so it fails the empty-path check.
    return text.isEmpty() ? text : QDir::cleanPath(QDir::fromNativeSeparators(text));
}

void PathChooser::setPath(const QString &path)
{
    m_edit->setText(QDir::toNativeSeparators(path));
}

void PathChooser::setExpectedKind(Kind kind)
{
    m_kind = kind;
    // Re-runs validation under the new kind; changed() is emitted even though the text did not
    // change.
    textChanged();
}

QString PathChooser::errorMessage() const
{
    const QString p = path();
    if (p.isEmpty())
        return tr("The path must not be empty.");
    const QFileInfo fi(p);
    // Directory and ExistingDirectory both demand an existing folder, File and ExistingCommand an
    // existing regular file; Any accepts any non-empty path.
    switch (m_kind) {
    case ExistingDirectory:
    case Directory:
        if (!fi.exists())
            return tr("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(p));
        if (!fi.isDir())
            return tr("\"%1\" is not a folder.").arg(QDir::toNativeSeparators(p));
        break;
    case File:
    case ExistingCommand:
        if (!fi.isFile())
            return tr("The file \"%1\" does not exist.").arg(QDir::toNativeSeparators(p));
        break;
    case Any:
        break;
    }
    return QString();
}

bool PathChooser::isValid() const
{
    return errorMessage().isEmpty();
}

void PathChooser::textChanged()
{
    const bool valid = isValid();
    m_edit->setToolTip(errorMessage());
    emit changed(path());
    if (valid != m_valid) {
        m_valid = valid;
        emit validChanged(valid);
    }
}

void PathChooser::browse()
{
    // The dialog opens at the current path, or at the home folder when the field is blank.
    const QString start = path().isEmpty() ? QDir::homePath() : path();
    QString chosen;
    if (browser())
        chosen = browser()(this, m_title, start);
    else if (m_kind == File || m_kind == ExistingCommand)
        chosen = QFileDialog::getOpenFileName(this, m_title, start);
    else
        chosen = QFileDialog::getExistingDirectory(this, m_title, start);
    if (!chosen.isEmpty())
        setPath(chosen);
    // Emitted whether or not a path was picked.
    emit browsingFinished();
}

} // namespace Utils
