/*
 * Shows one image in a graphics scene as a QLabel playing a QMovie that reads an in-memory
 * QBuffer. A proxy item in the scene holds the label. show clears first, so at most one item is
 * ever in the scene. clear and the destructor drop the item, then the movie, then the buffer.
 */
#include "imagepreview.h"

#include <QBuffer>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QLabel>
#include <QMovie>

namespace symbolforge {

ImagePreview::ImagePreview(QGraphicsScene *scene)
    : m_scene(scene)
{
}

ImagePreview::~ImagePreview()
{
    clear();
}

void ImagePreview::clear()
{
    if (m_item) {
        m_scene->removeItem(m_item);
        delete m_item; // and the label, before the movie it shows
        m_item = nullptr;
        m_label = nullptr;
    }
    // The movie reads from the buffer, so it has to be freed first.
    m_movie.reset();
    m_buffer.reset();
}

void ImagePreview::show(const QByteArray &bytes, QSize size)
{
    clear();
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->setData(bytes);
    m_buffer->open(QIODevice::ReadOnly);
    m_movie = std::make_unique<QMovie>(m_buffer.get());
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("label_preview"));
    m_label->setScaledContents(size.isValid());
    m_label->setMovie(m_movie.get());
    m_movie->start();
    m_label->resize(size.isValid() ? size : m_movie->currentPixmap().size());
    m_item = m_scene->addWidget(m_label);
}

void ImagePreview::resize(QSize size)
{
    if (m_label)
        m_label->resize(size);
}

} // namespace symbolforge
