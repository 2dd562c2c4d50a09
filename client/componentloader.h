#ifndef STATION_COMPONENTLOADER_H
#define STATION_COMPONENTLOADER_H

#include <QMap>
#include <QObject>
#include <QString>

class ScadaComponentData;

namespace station {

// The component symbols a station's pages draw, loaded from the project's
// components folder; one per process.
class ComponentLoader : public QObject
{
    Q_OBJECT
public:
    static ComponentLoader *instance();
    ~ComponentLoader() override;

    // Creates the folder if needed, drops every loaded component and loads all
    // files found there.
    void setLoadPath(const QString &folder);
    QString loadPath() const { return m_folder; }
    // Loads folder/name when it reads and parses; otherwise nothing happens.
    void loadNewComponent(const QString &fileName);
    ScadaComponentData *component(const QString &fileName) const { return m_components.value(fileName); }
    // The loaded component of that uid; null when none is (or for an empty uid).
    ScadaComponentData *componentWithUid(const QString &uid) const;
    int count() const { return m_components.size(); }

signals:
    void loadingRange(int minimum, int maximum);
    void loadingComponents(int value);

private:
    ComponentLoader() = default;
    void unloadAll();

    QString m_folder;
    QMap<QString, ScadaComponentData *> m_components;
};

} // namespace station

#endif
