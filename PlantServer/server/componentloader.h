#ifndef PLANTSERVER_COMPONENTLOADER_H
#define PLANTSERVER_COMPONENTLOADER_H

#include <QList>
#include <QObject>
#include <QString>

class ImageData;
class ScadaComponentData;

namespace plantserver {

// The components of the project's components folder, read at each Start: the
// server serves their files to stations by uid. One per process: instance().
class ComponentLoader : public QObject
{
    Q_OBJECT
public:
    static ComponentLoader *instance();
    ~ComponentLoader() override;

    // Forgets the components read so far and reads every *.comx of folder.
    void setLoadPath(const QString &folder);
    void loadComponents();
    // Reads the *.comx files of the folder that are not loaded yet (added to
    // a running plant); the number of components it added.
    int loadAddedComponents();
    bool loadNewComponent(const QString &fileName);

    QList<ScadaComponentData *> componentsData() const { return m_binComponentsData + m_componentsData; }
    bool checkComponent(const QString &uid) const;
    // The file of the first component with that uid; empty when none.
    QString componentFileName(const QString &uid) const;
    // The file of the only component named exactly so; empty when none or
    // several have that name.
    QString componentFileNameByName(const QString &name) const;
    QString folderPath() const { return m_folderPath; }
    ImageData *loadErrorImage() const { return m_loadError; }

private:
    ComponentLoader();
    void createLoadErrorImage();

    static ComponentLoader *m_instance;
    QString m_folderPath;
    QList<ScadaComponentData *> m_componentsData;    // owned
    QList<ScadaComponentData *> m_binComponentsData; // built-in; none in the server
    ImageData *m_loadError = nullptr;
};

} // namespace plantserver

#endif
