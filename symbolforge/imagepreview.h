#ifndef SYMBOLFORGE_IMAGEPREVIEW_H
#define SYMBOLFORGE_IMAGEPREVIEW_H

#include <QSize>

#include <memory>

class QBuffer;
class QByteArray;
class QGraphicsProxyWidget;
class QGraphicsScene;
class QLabel;
class QMovie;

namespace symbolforge {

// One image shown in a scene through a movie, so animated GIFs play. The
// buffer holds its own copy of the bytes: the image record may go at once.
class ImagePreview
{
public:
    explicit ImagePreview(QGraphicsScene *scene);
    ~ImagePreview();
    ImagePreview(const ImagePreview &) = delete;
    ImagePreview &operator=(const ImagePreview &) = delete;

    // Replaces what is shown; an invalid size shows the image at its own size,
    // a valid one scales it to fill that size.
    void show(const QByteArray &bytes, QSize size = QSize());
    void resize(QSize size);
    void clear();

private:
    QGraphicsScene *m_scene;
    QGraphicsProxyWidget *m_item = nullptr; // owns m_label
    QLabel *m_label = nullptr;
    std::unique_ptr<QMovie> m_movie;
    std::unique_ptr<QBuffer> m_buffer;
};

} // namespace symbolforge

#endif // SYMBOLFORGE_IMAGEPREVIEW_H
