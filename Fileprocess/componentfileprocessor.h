#ifndef COMPONENTFILEPROCESSOR_H
#define COMPONENTFILEPROCESSOR_H

#include <QList>
#include <QObject>

class ImageData;
class QDomElement;
class QFile;
class ScadaComponentData;

// Reader and writer of component files (.comx).
class ComponentFileProcessor : public QObject
{
    Q_OBJECT
public:
    explicit ComponentFileProcessor(QObject *parent = nullptr);

    // New record owned by the caller; null when ba is not well-formed XML.
    static ScadaComponentData *loadFileData(const QByteArray &ba, bool withImages);
    // Record without images, fpath set; null when unreadable or not XML.
    static ScadaComponentData *loadFileData(QFile &file);
    static bool saveFileData(ScadaComponentData *fData, const QString &fName, bool assignUID);

    // New ImageData records of the first ImageList under root, in document order.
    static QList<ImageData *> imagesFromXml(const QDomElement &root);
};

#endif // COMPONENTFILEPROCESSOR_H
