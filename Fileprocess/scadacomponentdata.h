#ifndef SCADACOMPONENTDATA_H
#define SCADACOMPONENTDATA_H

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

class ImageData;
class QFile;

// A component symbol: name, category, uid, default size and its images.
// The images are loaded from the component file on first use.
class ScadaComponentData : public QObject
{
    Q_OBJECT
public:
    explicit ScadaComponentData(QObject *parent = nullptr);
    ~ScadaComponentData() override;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString category() const { return m_category; }
    void setCategory(const QString &category) { m_category = category; }
    QString uid() const { return m_uid; }
    void setUid(const QString &uid) { m_uid = uid; }
    QSize defaultSize() const { return m_defaultSize; }
    void setDefaultSize(const QSize &size) { m_defaultSize = size; }
    QString fpath() const { return m_fpath; }
    void setFpath(const QString &fpath) { m_fpath = fpath; }
    QPixmap thumbNail() const { return m_thumbNail; }
    void setThumbNail(const QPixmap &thumb) { m_thumbNail = thumb; }

    // Loads the images from fpath() on the first call when none were set.
    QList<ImageData *> images();
    // Takes ownership of the new images; the old ones are the caller's to dispose of.
    void setImages(const QList<ImageData *> &images);
    // Appends the images of the component file at fpath.
    bool loadImagesData(const QString &fpath);

    // Path of the thumbnail (.thm) beside a component file.
    static QString thumbPathForFile(const QString &componentPath);
    // Thumbnail of a component file; made and stored when the .thm is missing.
    static QPixmap getThumbForFile(QFile &ba);

private:
    QList<ImageData *> m_images;
    QString m_name;
    QString m_category;
    QString m_uid;
    QSize m_defaultSize;
    QString m_fpath;
    QPixmap m_thumbNail;
    bool m_imagesLoaded = false;
};

#endif // SCADACOMPONENTDATA_H
