#ifndef SCADBASE_H
#define SCADBASE_H

#include <QObject>
#include <QString>

class ProjectDatabase;

namespace sqlfeed {

// Runs one tag's query on the driver's one database object.
class ScaDbase : public QObject
{
    Q_OBJECT

public:
    ScaDbase(ProjectDatabase *db, QObject *parent = nullptr);

    // The first column of the first row as a number: NaN for an error, no row
    // or NULL; a text that is no number gives 0.
    double execute_dbquery(const QString &sql);

private:
    ProjectDatabase *m_db;
};

} // namespace sqlfeed

#endif
