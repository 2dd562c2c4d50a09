#ifndef STATION_COMPONENTLOADER_H
#define STATION_COMPONENTLOADER_H

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <memory>

class ImageData;
class ScadaComponentData;

namespace station {

// The component symbols a station's pages draw: the built-in ones from
// "components.compro" beside the program, then those of the project's
// components folder; one per process.
class ComponentLoader : public QObject
{
    Q_OBJECT
public:
    static ComponentLoader *instance();
    ~ComponentLoader() override;

    // Replaces the built-in components with those of an archive; a missing
    // file gives none, silently. The program's own archive is read at start.
    void loadBuiltInComponents(const QString &archiveFile);
    static QString builtInArchivePath();

    // Creates the folder if needed, drops every loaded component and loads all
    // component files found there.
    void setLoadPath(const QString &folder);
    QString loadPath() const { return m_folder; }
    QString folderPath() const { return m_folder; }
    // Loads a component file of the load folder, by its bare name (the name
    // comes from the server); it replaces one loaded from the same file.
    void loadNewComponent(const QString &fileName);
    ScadaComponentData *component(const QString &fileName) const { return m_components.value(fileName); }
    // Built-in components first, then loaded ones.
    QList<ScadaComponentData *> componentsData() const;
    // The component of that uid, a built-in one before a loaded one; null when
    // none is (or for an empty uid). Constant time: pages look up every
    // object's symbol.
    ScadaComponentData *componentWithUid(const QString &uid) const;
    bool checkComponent(const QString &uid) const { return componentWithUid(uid) != nullptr; }
    int count() const { return m_components.size(); }
    // The picture shown while a component is missing: an animation.
    ImageData *loadErrorImage() const { return m_loadErrorImage.get(); }

signals:
    void loadingRange(int minimum, int maximum);
    void loadingComponents(int value);

private:
    ComponentLoader();
    void unloadAll();
    void createLoadErrorImage();
    void rebuildIndex() const;

    QString m_folder;
    // Loaded components by file name, owned.
    QMap<QString, ScadaComponentData *> m_components;
    // Built-in components in archive order, owned.
    QList<ScadaComponentData *> m_builtIn;
    std::unique_ptr<ImageData> m_loadErrorImage;
    // uid -> component, rebuilt after a change.
    mutable QHash<QString, ScadaComponentData *> m_byUid;
    mutable bool m_indexStale = true;
};

} // namespace station

#endif
