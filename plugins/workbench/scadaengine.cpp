/*
 * Keeps the object library in memory. The constructor reads the shipped library file, then the
 * user's, into two lists, and m_allObjects, their concatenation, is what getLibObjects() exposes.
 * Every UID read or handed out goes into m_usedUids, so chooseaUID() returns none of them again.
 * addUserObject() copies the object's pictures into the user images folder, gives the object a
 * fresh UID and rewrites the whole user library file.
 */
#include "scadaengine.h"

#include "xmldepthguard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace workbench {

ScadaEngine *ScadaEngine::m_instance = nullptr;

ScadaEngine::ScadaEngine()
{
    // The shipped library sits in scdLib beside the program's folder: a program in /opt/app/bin
    // gives /opt/app/scdLib/.
    QDir programParent(QCoreApplication::applicationDirPath());
    programParent.cdUp();
    m_libPath = QDir::toNativeSeparators(programParent.absolutePath()) + QDir::separator() + QStringLiteral("scdLib")
        + QDir::separator();
    m_userLibPath = QDir::homePath() + QDir::separator() + QStringLiteral("Zentriplex") + QDir::separator();
    // Both files are read before m_allObjects is built; a missing or unreadable file leaves its
    // list empty.
    readLibDir(m_libPath + QStringLiteral("objlib.xml"));
    readLibDir(m_userLibPath + QStringLiteral("userlib.xml"));
    m_allObjects = m_libObjects + m_userObjects;
    m_userImagesPath = m_userLibPath + QStringLiteral("images") + QDir::separator();
    if (!QDir(m_userImagesPath).exists())
        QDir().mkpath(m_userImagesPath);
}

// m_allObjects holds the same pointers as the two other lists, so it is not deleted again.
ScadaEngine::~ScadaEngine()
{
    qDeleteAll(m_libObjects);
    qDeleteAll(m_userObjects);
    if (m_instance == this)
        m_instance = nullptr;
}

ScadaEngine *ScadaEngine::instance()
{
    if (!m_instance)
        m_instance = new ScadaEngine;
    return m_instance;
}

// Returns the lowest non-negative number not yet in m_usedUids and records it: with 0, 1 and 3
// used, the result is 2.
int ScadaEngine::chooseaUID()
{
    int uid = 0;
    while (m_usedUids.contains(uid))
        ++uid;
    m_usedUids.append(uid);
    return uid;
}

bool ScadaEngine::readLibDir(QString filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "dosya acilamadi";
        return false;
    }
    QDomDocument doc;
    // Content the depth guard rejects ends the read with no objects added.
    if (!XmlDepthGuard::setContent(doc, file.readAll()))
        return false;
    // The file name alone picks the list: any path containing objlib.xml counts as the shipped
    // library.
    const bool shipped = filePath.contains(QLatin1String("objlib.xml"));

    const auto intOf = [](const QDomElement &obj, const char *name) {
        return obj.firstChildElement(QLatin1String(name)).text().toInt();
    };
    for (QDomElement obj = doc.documentElement().firstChildElement(QStringLiteral("object")); !obj.isNull();
         obj = obj.nextSiblingElement(QStringLiteral("object"))) {
        auto *o = new ScadaLibObject;
        o->name = obj.attribute(QStringLiteral("name"));
        o->category = obj.firstChildElement(QStringLiteral("objectCategory")).text();
        o->uid = intOf(obj, "objectUID");
        o->objectType = intOf(obj, "objectType");
        o->rtuId = intOf(obj, "rtuID");
        o->registerId = intOf(obj, "registerID");
        o->width = intOf(obj, "width");
        o->height = intOf(obj, "height");
        o->lofX = intOf(obj, "lofX");
        o->lofY = intOf(obj, "lofY");
        o->mVal = float(intOf(obj, "m_val"));
        o->aVal = float(intOf(obj, "a_val"));
        m_usedUids.append(o->uid);
        // Images are read as image1, image2 and so on up to the first missing number, so image1
        // and image3 with no image2 yield only image1.
        for (int n = 1;; ++n) {
            const QDomElement image = obj.firstChildElement(QStringLiteral("image%1").arg(n));
            if (image.isNull())
                break;
            o->images.append(QStringLiteral("images/") + image.text());
        }
        o->isUserObject = !shipped;
        (shipped ? m_libObjects : m_userObjects).append(o);
    }
    return true;
}

// Copies source to target through a temporary file, so a failed copy leaves
// the old target; a source that already is the target stays as it is.
bool ScadaEngine::placeImage(const QString &source, const QString &target)
{
    // canonicalFilePath() is empty for a source that does not exist, which returns false; a target
    // that does not exist yet never matches the source.
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    if (canonicalSource.isEmpty())
        return false;
    if (canonicalSource == QFileInfo(target).canonicalFilePath())
        return true;
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        // Copies in 64 KiB pieces. An empty read before the end, or a short write, discards the
        // temporary file so the old target stays; commit() replaces the target only at the end.
        const QByteArray chunk = in.read(1 << 16);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

void ScadaEngine::addUserObject(ScadaLibObject *object)
{
    // The combined list is emptied here and rebuilt after the save, so afterwards it holds the new
    // object after the shipped and earlier user ones.
    m_allObjects.clear();
    m_userObjects.append(object);
    object->uid = chooseaUID();
    // Each image path becomes images/ plus its file name, the form readLibDir() builds:
    // /tmp/pump.png becomes images/pump.png.
    for (QString &image : object->images) {
        const QString fileName = QFileInfo(image).fileName();
        placeImage(image, m_userImagesPath + fileName);
        image = QStringLiteral("images/") + fileName;
    }
    // The whole user list is written, not just the new object; if the write fails, the object
    // stays in memory with its new UID.
    const bool saved = saveUserLibraryFile(m_userObjects);
    m_allObjects = m_libObjects + m_userObjects;

    if (!saved) {
        QMessageBox::warning(nullptr, QString(),
                             tr("The user library %1 could not be written")
                                 .arg(QDir::toNativeSeparators(m_userLibPath + QStringLiteral("userlib.xml"))));
        return;
    }
    QMessageBox box;
    box.setText(tr("Object %1 is succesfully added under %2 category").arg(object->name, object->category));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

// Writes only the name, category, UID and image file names of each object, so the numeric fields
// read back as 0 through intOf().
bool ScadaEngine::saveUserLibraryFile(QList<ScadaLibObject *> objects)
{
    QSaveFile file(m_userLibPath + QStringLiteral("userlib.xml"));
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "dosya acilamadi";
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setCodec("UTF-8");
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("scadaObjectTypes"));
    for (const ScadaLibObject *o : objects) {
        xml.writeStartElement(QStringLiteral("object"));
        xml.writeAttribute(QStringLiteral("name"), o->name);
        xml.writeTextElement(QStringLiteral("objectCategory"), o->category);
        xml.writeTextElement(QStringLiteral("objectUID"), QString::number(o->uid));
        for (int i = 0; i < o->images.size(); ++i)
            xml.writeTextElement(QStringLiteral("image%1").arg(i + 1), QFileInfo(o->images.at(i)).fileName());
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // A writer error or a failed commit leaves the previous userlib.xml as it was.
    if (xml.hasError() || !file.commit()) {
        qDebug() << "dosya acilamadi";
        return false;
    }
    return true;
}

} // namespace workbench
