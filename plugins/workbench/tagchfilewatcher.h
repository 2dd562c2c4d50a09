#ifndef TAGCHFILEWATCHER_H
#define TAGCHFILEWATCHER_H

#include <QObject>
#include <QString>

class QFileSystemWatcher;
struct FileDataTree;

// An in-memory copy of a channel/tag definition file, reloaded when the file
// changes on disk. Owns the tree and every record in it.
class TagChFileWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TagChFileWatcher(QString filePath, QObject *parent = nullptr);
    ~TagChFileWatcher() override;

    // Valid until the next reload; null when the file could not be read.
    FileDataTree *tagChData() const { return m_data; }
    void setFile(QString filePath);

signals:
    void tgchFileUpdated();

public slots:
    void onFileChanged(QString path);

private:
    void freeData();

    QFileSystemWatcher *m_watcher;
    QString m_filePath;
    FileDataTree *m_data = nullptr;
};

#endif
