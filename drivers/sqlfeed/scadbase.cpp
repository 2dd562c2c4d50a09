/*
 * Guards and runs one tag's SQL. isSingleStatement scans the text for a lone statement and cuts
 * off its closing ';'. run then hands that statement to ProjectDatabase::queryReadOnlyValue and
 * maps its three results onto Outcome. A refusal, whether from the scan or from the database, sets
 * m_refused, after which every later run returns Refused without touching the database.
 * execute_dbquery calls run with tag id 0 and folds every outcome except Value into NaN.
 */
#include "scadbase.h"

#include "printout.h"
#include "projectdatabase.h"

#include <QDebug>

#include <limits>

namespace sqlfeed {

ScaDbase::ScaDbase(ProjectDatabase *db, QObject *parent) : QObject(parent), m_db(db) {}

bool ScaDbase::isSingleStatement(const QString &sql, QString *statement)
{
    const int n = sql.size();
    // Text with no ';' comes back whole, so "SELECT 1" yields itself.
    if (statement)
        *statement = sql;
    bool ended = false; // a ';' was seen: only blanks and comments may follow
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c.isSpace())
            continue;
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int close = sql.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0)
                return false;
            i = close + 1;
            continue;
        }
        // Anything but blanks and comments after the ';' fails: "SELECT 1; -- x" passes with
        // statement "SELECT 1", while "SELECT 1; SELECT 2" does not.
        if (ended)
            return false;
        if (c == QLatin1Char(';')) {
            ended = true;
            if (statement)
                *statement = sql.left(i);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // a doubled quote stays inside: the scan simply re-enters
            const int close = sql.indexOf(c, i + 1);
            if (close < 0)
                return false;
            i = close;
        } else if (c == QLatin1Char('$')) {
            // $tag$ ... $tag$ (PostgreSQL); $1 and the like are parameters
            int j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                ++j;
            // A second '$' makes a tag unless the character right after the opening '$' is a
            // digit: "$fn$" and "$$" open dollar quotes, "$1$" does not.
            if (j < n && sql.at(j) == QLatin1Char('$') && !(j > i + 1 && sql.at(i + 1).isDigit())) {
                const QString tag = sql.mid(i, j - i + 1);
                const int close = sql.indexOf(tag, j + 1);
                if (close < 0)
                    return false;
                // Leaves i on the last '$' of the closing tag, so the loop resumes just after it.
                i = close + tag.size() - 1;
            }
        }
    }
    return true;
}

ScaDbase::Outcome ScaDbase::run(quint32 etiketId, const QString &sql, double *value)
{
    if (m_refused)
        return Outcome::Refused;
    QString statement;
    if (!isSingleStatement(sql, &statement)) {
        m_refused = true;
        printOut(QStringLiteral("SQL of tag %1 refused: more than one statement").arg(etiketId));
        return Outcome::Refused;
    }
    // A missing database is a plain failure and does not set the refusal.
    if (!m_db)
        return Outcome::Failed;
    QVariant v;
    QString error;
    switch (m_db->queryReadOnlyValue(statement, &v, &error)) {
    case ProjectDatabase::ReadOnlyResult::Refused:
        m_refused = true;
        printOut(QStringLiteral("SQL of tag %1 refused: it writes (%2)").arg(etiketId).arg(error));
        return Outcome::Refused;
    case ProjectDatabase::ReadOnlyResult::Failed:
        // Logs the text as given, before its closing ';' was cut.
        qDebug().noquote() << error;
        qDebug().noquote() << sql;
        return Outcome::Failed;
    case ProjectDatabase::ReadOnlyResult::Value:
        break;
    }
    if (!v.isValid() || v.isNull())
        return Outcome::NoValue;
    *value = v.toDouble();
    return Outcome::Value;
}

double ScaDbase::execute_dbquery(const QString &sql)
{
    double value = 0;
    return run(0, sql, &value) == Outcome::Value ? value : std::numeric_limits<double>::quiet_NaN();
}

} // namespace sqlfeed
