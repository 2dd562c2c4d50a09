#ifndef WORKBENCH_SCADAENGINE_H
#define WORKBENCH_SCADAENGINE_H

#include "scadalibobject.h"

#include <QList>
#include <QObject>
#include <QString>

namespace workbench {

// The object library: the shipped "objlib.xml" beside the program folder and
// the user's "userlib.xml" with its images. Owns every object it holds; they
// live until the process ends.
class ScadaEngine : public QObject
{
    Q_OBJECT
public:
    ScadaEngine();
    ~ScadaEngine() override;

    static ScadaEngine *instance();

    QString getLibPath() const { return m_libPath; }
    QString getUserLibPath() const { return m_userLibPath; }
    QList<ScadaLibObject *> *getLibObjects() { return &m_allObjects; }

    int chooseaUID();
    bool readLibDir(QString filePath);
    void addUserObject(ScadaLibObject *object);
    bool saveUserLibraryFile(QList<ScadaLibObject *> objects);

private:
    bool placeImage(const QString &source, const QString &target);

    QList<ScadaLibObject *> m_libObjects;
    QList<ScadaLibObject *> m_userObjects;
    QList<ScadaLibObject *> m_allObjects;
    QString m_libPath;
    QString m_userLibPath;
    QString m_userImagesPath;
    QList<int> m_usedUids;

    static ScadaEngine *m_instance;
};

} // namespace workbench

#endif
