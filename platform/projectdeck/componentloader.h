#ifndef PROJECTDECK_COMPONENTLOADER_H
#define PROJECTDECK_COMPONENTLOADER_H

#include <QList>
#include <QObject>
#include <QString>

class ScadaComponentData;

namespace ProjectDeck {

// The component symbols a project's pages place, in a fixed order: files of
// a folder by name, then those added one by one. It owns them.
class ComponentLoader : public QObject
{
    Q_OBJECT
public:
    explicit ComponentLoader(QObject *parent = nullptr);
    ~ComponentLoader() override;

    QList<ScadaComponentData *> componentsData() const { return m_components; }
    ScadaComponentData *component(const QString &uid) const;
    // Takes the component; refused (false, still the caller's) when it is
    // null or its uid is empty or already loaded.
    bool addComponent(ScadaComponentData *component);
    // Loads every "*.comx" of the folder by file name; a file that does not
    // read is logged and left out. The number loaded.
    int loadFolder(const QString &folder);
    void clear();

signals:
    void componentsChanged();

private:
    QList<ScadaComponentData *> m_components;
};

} // namespace ProjectDeck

#endif
