#ifndef SAVEDQUERYSTORE_H
#define SAVEDQUERYSTORE_H

#include <QHash>
#include <QString>
#include <QStringList>

#include "reportquerydata.h"

namespace reportdesk {

// The report queries a user keeps, one indented JSON file per query in
// <home>/ReportFilters/<project>/<name>.json. Names become file names, so a
// name that could leave the folder is refused like a file that does not open.
class SavedQueryStore
{
public:
    // projectName as the window names its project; an unusable one leaves the
    // store without folder, so nothing is read or written.
    explicit SavedQueryStore(const QString &projectName = QString());

    // A name usable as one file name: not empty, not "." or "..", and without
    // "/", "\" or NUL.
    static bool isSafeName(const QString &name);
    // The project name of a connection: the database name, or for an SQLite
    // file its name without folder and extension.
    static QString projectNameFor(int dbType, const QString &dbName);

    QString folder() const { return m_folder; }
    QString pathFor(const QString &queryName) const;

    // Writes (replaces) the query's file, creating the folders.
    bool save(const ReportQueryData &query);
    // Removes the file the query of that name came from (or would go to).
    bool remove(const QString &queryName);
    // Reads one file; broken JSON gives an empty query. False only when the
    // file does not open. The path is kept for a later remove.
    bool load(const QString &path, ReportQueryData &query);
    // The *.json files of the folder, as the file system lists them. A missing
    // project folder is created when "ReportFilters" exists.
    QStringList files() const;

private:
    QString m_folder;
    QHash<QString, QString> m_loadedFrom;
};

} // namespace reportdesk

#endif
