#include "scadbase.h"

#include "projectdatabase.h"

#include <limits>

namespace sqlfeed {

ScaDbase::ScaDbase(ProjectDatabase *db, QObject *parent) : QObject(parent), m_db(db) {}

double ScaDbase::execute_dbquery(const QString &sql)
{
    const QVariant v = m_db ? m_db->queryCustomCommand(sql) : QVariant();
    if (!v.isValid() || v.isNull())
        return std::numeric_limits<double>::quiet_NaN();
    return v.toDouble();
}

} // namespace sqlfeed
