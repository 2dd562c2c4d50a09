/*
 * Keeps each saved query as one JSON file, named after the query, in a folder per project under
 * the home directory. m_loadedFrom maps a query name to the file it was last read from or written
 * to. remove therefore deletes the file the query really came from, even when that file is named
 * differently. Every name passes isSafeName before it becomes a path. A store without a folder
 * refuses every save and remove and lists no files.
 */
#include "savedquerystore.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include "definitions.h"

namespace reportdesk {

namespace {
void cannotOpen()
{
    qWarning() << "Couldn't open save file.";
}
} // namespace

SavedQueryStore::SavedQueryStore(const QString &projectName)
{
    if (isSafeName(projectName))
        m_folder = QDir::homePath() + QDir::separator() + QStringLiteral("ReportFilters") + QDir::separator()
                   + projectName;
}

bool SavedQueryStore::isSafeName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString SavedQueryStore::projectNameFor(int dbType, const QString &dbName)
{
    // For SQLite the name loses its folder and only its last suffix, so "/data/plant.v2.db" gives
    // "plant.v2"; other database types keep the name unchanged.
    return dbType == DB_SQLITE ? QFileInfo(dbName).completeBaseName() : dbName;
}

QString SavedQueryStore::pathFor(const QString &queryName) const
{
    // An empty path means refusal: save reports it as an open failure, and remove returns false.
    if (m_folder.isEmpty() || !isSafeName(queryName))
        return QString();
    return QStringLiteral("%1/%2.json").arg(m_folder, queryName);
}

bool SavedQueryStore::save(const ReportQueryData &query)
{
    const QString path = pathFor(query.queryName);
    // mkpath also creates "ReportFilters" when it is missing.
    if (path.isEmpty() || !QDir().mkpath(m_folder)) {
        cannotOpen();
        return false;
    }
    QJsonObject json;
    query.writeToJson(json);
    // QSaveFile replaces the target only on commit, so a failed write leaves the earlier file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        cannotOpen();
        return false;
    }
    file.write(QJsonDocument(json).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        cannotOpen();
        return false;
    }
    m_loadedFrom.insert(query.queryName, path);
    return true;
}

bool SavedQueryStore::remove(const QString &queryName)
{
    // The recorded path wins: a file "old.json" whose JSON holds the name "new" is removed when
    // "new" is removed.
    QString path = m_loadedFrom.value(queryName);
    if (path.isEmpty())
        path = pathFor(queryName);
    if (path.isEmpty() || !QFile::remove(path))
        return false;
    m_loadedFrom.remove(queryName);
    return true;
}

bool SavedQueryStore::load(const QString &path, ReportQueryData &query)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        cannotOpen();
        return false;
    }
    // A damaged file leaves the query empty, which the window then refuses.
    query = ReportQueryData();
    query.fromJsonString(QString::fromUtf8(file.readAll()));
    // Keyed by the name inside the file, so when two files hold the same name, the one loaded last
    // is the one remove deletes.
    m_loadedFrom.insert(query.queryName, path);
    return true;
}

QStringList SavedQueryStore::files() const
{
    QStringList paths;
    if (m_folder.isEmpty())
        return paths;
    QDir dir(m_folder);
    if (!dir.exists()) {
        // mkdir creates only the last level, so this succeeds only when "ReportFilters" exists; a
        // new folder is empty, so nothing is listed.
        QDir().mkdir(m_folder);
        return paths;
    }
    const QStringList names = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Unsorted);
    for (const QString &name : names)
        paths << m_folder + QDir::separator() + name;
    return paths;
}

} // namespace reportdesk
