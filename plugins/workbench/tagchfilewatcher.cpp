/*
 * Holds the parsed tree of one tag and channel file and keeps it current. The constructor watches
 * the path and loads it. Each fileChanged notice goes through setFile(), which renews the watch,
 * frees the old tree and loads the new one; tgchFileUpdated is emitted only after that.
 */
#include "tagchfilewatcher.h"

#include "tgchfileprocessor.h"

#include <QFileSystemWatcher>

TagChFileWatcher::TagChFileWatcher(QString filePath, QObject *parent)
    : QObject(parent)
    , m_watcher(new QFileSystemWatcher(this))
    , m_filePath(filePath)
{
    m_watcher->addPath(m_filePath);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &TagChFileWatcher::onFileChanged);
    m_data = TgchFileProcessor::loadFileData(m_filePath);
}

TagChFileWatcher::~TagChFileWatcher()
{
    freeData();
}

void TagChFileWatcher::freeData()
{
    if (!m_data)
        return;
    qDeleteAll(m_data->channels);
    qDeleteAll(m_data->tags);
    qDeleteAll(m_data->alarms);
    delete m_data;
    m_data = nullptr;
}

void TagChFileWatcher::setFile(QString filePath)
{
    // Removing and adding again renews the watch on a file replaced on disk.
    m_watcher->removePath(m_filePath);
    m_filePath = filePath;
    m_watcher->addPath(m_filePath);
    // Pointers taken from tagChData() before this line no longer point at live records once the
    // free runs.
    freeData();
    m_data = TgchFileProcessor::loadFileData(m_filePath);
}

void TagChFileWatcher::onFileChanged(QString path)
{
    setFile(path);
    emit tgchFileUpdated();
}
