#ifndef SCADBASE_H
#define SCADBASE_H

#include <QObject>
#include <QString>

class ProjectDatabase;

namespace sqlfeed {

// Runs one tag's query on the driver's one database object: one statement,
// prepared, in a read-only transaction. A text of several statements, or one
// that tries to write, is refused for good with one line.
class ScaDbase : public QObject
{
    Q_OBJECT

public:
    ScaDbase(ProjectDatabase *db, QObject *parent = nullptr);

    enum class Outcome { Value, NoValue, Failed, Refused };
    // Value: the first column of the first row as a number (a text that is no
    // number gives 0); NoValue: no row or NULL.
    Outcome run(quint32 etiketId, const QString &sql, double *value);
    bool refused() const { return m_refused; }

    // The text holds one statement: no ';' outside quotes, identifiers,
    // dollar quotes and comments, but one at the end. statement gets the text
    // before that closing ';' (a database may refuse anything after it).
    static bool isSingleStatement(const QString &sql, QString *statement = nullptr);

    // As run, NaN for anything but a value.
    double execute_dbquery(const QString &sql);

private:
    ProjectDatabase *m_db;
    bool m_refused = false;
};

} // namespace sqlfeed

#endif
