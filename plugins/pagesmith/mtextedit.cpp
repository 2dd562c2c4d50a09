/*
 * Embeds pasted or dropped images into the document as inline base64 data. canInsertFromMimeData
 * accepts any image. insertFromMimeData passes images offered in a listed type to dropImage and
 * everything else to QTextEdit. dropImage encodes the picture and inserts it at the text cursor.
 */
#include "mtextedit.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QTextImageFormat>

#include <cstdlib>

MTextEdit::MTextEdit(QWidget *parent)
    : QTextEdit(parent)
{
}

// A payload holding an image in a type that insertFromMimeData does not list is still accepted
// here, and QTextEdit's own insertion then handles it.
bool MTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

QMimeData *MTextEdit::createMimeDataFromSelection() const
{
    return QTextEdit::createMimeDataFromSelection();
}

void MTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (source->hasImage()) {
        static const QStringList imageTypes = {
            QStringLiteral("image/bmp"), QStringLiteral("image/jpeg"), QStringLiteral("image/jpg"),
            QStringLiteral("image/gif"), QStringLiteral("image/png"),  QStringLiteral("image/pbm"),
            QStringLiteral("image/pgm"), QStringLiteral("image/ppm"),  QStringLiteral("image/tiff"),
            QStringLiteral("image/xbm"), QStringLiteral("image/xpm"),
        };
        // The image is taken only when one of the offered MIME types is in the list; otherwise
        // QTextEdit's insertion runs below.
        const QStringList formats = source->formats();
        for (const QString &format : formats) {
            if (imageTypes.contains(format)) {
                // Embedded as JPEG whatever the source type.
                dropImage(qvariant_cast<QImage>(source->imageData()), QStringLiteral("JPG"));
                return;
            }
        }
    }
    QTextEdit::insertFromMimeData(source);
}

void MTextEdit::dropImage(const QImage &image, const QString &format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // If the save fails, the bytes stay empty and the image is still inserted, with an empty data
    // part.
    image.save(&buffer, format.toLatin1().constData());
    buffer.close();

    // A line feed after the first character and after every 80 from there.
    const QByteArray base64 = bytes.toBase64();
    QByteArray wrapped;
    wrapped.reserve(base64.size() + base64.size() / 80 + 2);
    const int size = base64.size();
    if (size > 0) {
        wrapped += base64.at(0);
        wrapped += '\n';
    }
    // For example, 161 base64 characters give one character and a line feed, then two full
    // 80-character runs, each followed by a line feed; with 100 characters the last run holds 19
    // and gets no line feed.
    for (int i = 1; i < size; i += 80) {
        const int length = qMin(80, size - i);
        wrapped.append(base64.constData() + i, length);
        if (length == 80)
            wrapped += '\n';
    }

    const QString name = QStringLiteral("data:image/%1;base64,%2")
                             .arg(QStringLiteral("%1.%2").arg(std::rand()).arg(format),
                                  QString::fromLatin1(wrapped));
    QTextImageFormat imageFormat;
    imageFormat.setName(name);
    imageFormat.setWidth(image.width());
    imageFormat.setHeight(image.height());
    textCursor().insertImage(imageFormat);
}
