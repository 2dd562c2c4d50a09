/*
 * A compact control made of a clear button, a read-only path line and a browse button; changes to
 * the line are forwarded as textChanged. Browsing asks for a file through a replaceable chooser
 * function, copies the image into an images folder under the base path given to setFilePath, and
 * only then writes the relative path images/<name> into the line. A file already there under that
 * name is kept if it is the same file or has the same SHA-256 content; otherwise it is replaced
 * only when the user agrees. Copies go through QSaveFile.
 */
#include "imagechooser.h"

#include "core/documentmanager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>

namespace {
// Used both for the folder on disk and for the relative path stored in the line.
const QString imagesFolderName = QStringLiteral("images");

// Content hash, read in pieces so a large image is never held whole.
QByteArray digestOf(const QString &path, bool *ok)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    *ok = file.open(QIODevice::ReadOnly) && hash.addData(&file);
    return hash.result();
}

QString askForFile(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Cancelling, or closing with no file chosen, returns an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

ImageChooser::FileChoice &fileChoice()
{
    // A function-local static holds the current chooser, with askForFile as the default.
    static ImageChooser::FileChoice choice = askForFile;
    return choice;
}
} // namespace

void ImageChooser::setFileChoice(FileChoice choice)
{
    // Passing an empty function restores the default chooser.
    fileChoice() = choice ? std::move(choice) : FileChoice(askForFile);
}

ImageChooser::ImageChooser(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ImageChooser"));
    resize(184, 24);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_clear = new QPushButton(this);
    m_clear->setObjectName(QStringLiteral("pushButton_clear"));
    m_clear->setIcon(QIcon(QStringLiteral(":/tageditor/images/remove-icon.png")));
    m_clear->setStatusTip(tr("Remove Background Image"));
    m_line = new QLineEdit(this);
    m_line->setObjectName(QStringLiteral("lineEdit_imagePath"));
    m_line->setReadOnly(true);
    m_choose = new QToolButton(this);
    m_choose->setObjectName(QStringLiteral("toolButton_imageSelect"));
    m_choose->setText(QStringLiteral("..."));
    grid->addWidget(m_clear, 0, 0);
    grid->addWidget(m_line, 0, 1);
    grid->addWidget(m_choose, 0, 2);
    connect(m_line, &QLineEdit::textChanged, this, &ImageChooser::textChanged);
    connect(m_choose, &QToolButton::clicked, this, &ImageChooser::on_toolButton_imageSelect_clicked);
    connect(m_clear, &QPushButton::clicked, this, &ImageChooser::on_pushButton_clear_clicked);
}

void ImageChooser::setText(const QString &text)
{
    m_line->setText(text);
}

QString ImageChooser::text() const
{
    return m_line->text();
}

void ImageChooser::setFilePath(const QString &base)
{
    // With base "/p" on a Unix system the folder is "/p/images". An empty base leaves it empty,
    // and importImage then refuses every import.
    m_imageFolder = base.isEmpty() ? QString() : base + QDir::separator() + imagesFolderName;
}

void ImageChooser::on_pushButton_clear_clicked()
{
    m_line->clear();
}

void ImageChooser::on_toolButton_imageSelect_clicked()
{
    const QString path = fileChoice()(this, tr("Select background image file"),
                                      Core::DocumentManager::fileDialogLastVisitedDirectory(),
                                      tr("Images (*.png *.gif *.jpg)"));
    if (path.isEmpty())
        return;
    const QFileInfo chosen(path);
    // The directory is remembered even when the import below fails.
    Core::DocumentManager::setFileDialogLastVisitedDirectory(chosen.absolutePath());

    // A source that already lies in the images folder maps onto itself here.
    const QString target = m_imageFolder + QDir::separator() + chosen.fileName();
    if (!importImage(chosen.absoluteFilePath(), target))
        return;
    // The line changes only after a successful import, so a refused or failed copy keeps the
    // previous path.
    m_line->setText(imagesFolderName + QDir::separator() + chosen.fileName());
}

bool ImageChooser::importImage(const QString &source, const QString &target)
{
    // Without a base folder there is no images folder to copy into.
    if (m_imageFolder.isEmpty() || !QDir().mkpath(m_imageFolder)) {
        warn(tr("Cannot create the images folder %1.").arg(QDir::toNativeSeparators(m_imageFolder)));
        return false;
    }
    const QFileInfo targetInfo(target);
    if (targetInfo.exists()) {
        // Canonical paths resolve links, so the same file reached by another path is not copied
        // onto itself.
        if (targetInfo.canonicalFilePath() == QFileInfo(source).canonicalFilePath())
            return true; // already in the images folder
        bool sourceOk = false;
        bool targetOk = false;
        const QByteArray sourceHash = digestOf(source, &sourceOk);
        const QByteArray targetHash = digestOf(target, &targetOk);
        // If either read fails, the files are treated as different and the user is asked.
        if (sourceOk && targetOk && sourceHash == targetHash)
            return true; // the same image under the same name
        // Other pages may show the image of that name: replace it only when asked to.
        const auto answer = QMessageBox::question(
            this, tr("Replace Image"),
            tr("The images folder already holds a different image named %1. Replace it?").arg(targetInfo.fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // Any answer but Yes leaves the existing image and the line unchanged.
        if (answer != QMessageBox::Yes)
            return false;
    }

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        warn(tr("Cannot read %1: %2").arg(QDir::toNativeSeparators(source), in.errorString()));
        return false;
    }
    // Written beside the target and renamed over it: a failed copy leaves the
    // old image. Unbuffered, so a short write (a full disk) shows in write()'s
    // count; the buffered flush in commit() would take it for success.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        warn(tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), out.errorString()));
        return false;
    }
    while (!in.atEnd()) {
        // The copy goes in 64 KiB pieces, so a large image is never held whole.
        const QByteArray chunk = in.read(64 * 1024);
        // An empty read before the end means the source could not be read.
        if (chunk.isEmpty()) {
            out.cancelWriting();
            warn(tr("Cannot read %1: %2").arg(QDir::toNativeSeparators(source), in.errorString()));
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            // A short count with no device error is reported as a full disk.
            const QString why = out.error() != QFileDevice::NoError ? out.errorString() : tr("the disk is full");
            // Discards the partly written temporary file, so the target is left untouched.
            out.cancelWriting();
            warn(tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), why));
            return false;
        }
    }
    if (!out.commit()) {
        warn(tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(target), out.errorString()));
        return false;
    }
    return true;
}

void ImageChooser::warn(const QString &text)
{
    // A modal warning; the caller then returns false.
    QMessageBox::warning(this, tr("Page Image"), text);
}
