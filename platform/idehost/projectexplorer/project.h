#ifndef PROJECTEXPLORER_PROJECT_H
#define PROJECTEXPLORER_PROJECT_H

#include <QObject>
#include <QString>
#include <QStringList>

namespace ProjectExplorer {

// A project as the session sees it: a folder with a name.
class Project : public QObject
{
    Q_OBJECT
public:
    explicit Project(QObject *parent = nullptr);
    ~Project() override;

    virtual QString displayName() const;
    // The project's folder, absolute and clean; empty before it is set.
    QString projectDirectory() const { return m_directory; }
    virtual QString projectFilePath() const { return QString(); }
    // True for files below the project's folder.
    virtual bool containsFile(const QString &fileName) const;
    // The files the navigation lists.
    virtual QStringList files() const { return {}; }

signals:
    void displayNameChanged();
    void fileListChanged();

protected:
    void setProjectDirectory(const QString &directory);

private:
    QString m_directory;
};

} // namespace ProjectExplorer

#endif
