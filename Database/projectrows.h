#ifndef PROJECTROWS_H
#define PROJECTROWS_H

// The rows of the project tables channels, tags and alarms: for each table the
// one list of its columns, the statements built from it, a binder and a reader.
// Where callers need another conversion of a column they ask for it by name
// (ReadOption); everything else is read one way. The item models' column
// counts and the cell edits' column maps live here too, tied to each other.

#include <QCoreApplication>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>

#include <iterator>

#include "definitions.h"

namespace projectrows {

// ---------------------------------------------------------------------------
// Conversions of one result value. An invalid value (the row has no such
// column) gives `def`; NULL gives 0, 0.0, false or the empty text.

int toInt(const QSqlQuery &q, int col, int def = 0);
qint64 toInt64(const QSqlQuery &q, int col, qint64 def = 0);
quint32 toUInt32(const QSqlQuery &q, int col);
double toDouble(const QSqlQuery &q, int col, double def = 0);
QString toText(const QSqlQuery &q, int col, const QString &def = QString());
// PostgreSQL gives booleans, SQLite numbers (or the texts a hand-written row may hold).
bool toBool(const QSqlQuery &q, int col, bool def = false);

// ---------------------------------------------------------------------------
// Columns, in the order every statement of the table names them. The cell
// edits use these spellings too; unquoted, they name the lower-case columns.

#define PROJECTROWS_CHANNEL_COLUMNS(X)                                                                                \
    X(kanal_id) X(kanal_name) X(mediatype_id) X(sockettype_id) X(paritytype_id) X(protocoltype_id) X(serverport)        \
        X(listenport) X(serverip) X(filterip) X(comport) X(baudrate) X(databit) X(stopbit) X(responseto)               \
            X(connectionto) X(frameto) X(groupid) X(station) X(enabled) X(logicpropath) X(description)

#define PROJECTROWS_TAG_COLUMNS(X)                                                                                    \
    X(tag_id) X(tagname) X(kanal_id) X(polfreq) X(deviceaddress) X(variableaddress) X(variablesize) X(variabletype)    \
        X(macro) X(islogging) X(privilegelevel) X(tagtype) X(schedulerindex) X(loggingfreq) X(loggingmethod)           \
            X(readRight1) X(readRight2) X(writeRight1) X(writeRight2) X(keywords) X(enabled) X(description)            \
                X(unitname) X(protocolobjecttype)

#define PROJECTROWS_ALARM_COLUMNS(X)                                                                                  \
    X(alarm_id) X(alarm_name) X(alarm_desc) X(alarm_class) X(enabled) X(ackrequired) X(islogging) X(tag_id)            \
        X(alarm_type) X(alarm_level) X(comp_type) X(limitVal) X(checkVal1) X(checkVal2) X(limit_tag_id)                \
            X(limit_tag2_id) X(readRight1) X(readRight2) X(subscribers)

#define PROJECTROWS_ENUMERATOR(name) name,
#define PROJECTROWS_NAME(name) #name,

namespace channel {
enum Column : int { PROJECTROWS_CHANNEL_COLUMNS(PROJECTROWS_ENUMERATOR) ColumnCount };
constexpr const char *kColumns[] = {PROJECTROWS_CHANNEL_COLUMNS(PROJECTROWS_NAME)};
}
namespace tag {
enum Column : int { PROJECTROWS_TAG_COLUMNS(PROJECTROWS_ENUMERATOR) ColumnCount };
constexpr const char *kColumns[] = {PROJECTROWS_TAG_COLUMNS(PROJECTROWS_NAME)};
}
namespace alarm {
enum Column : int { PROJECTROWS_ALARM_COLUMNS(PROJECTROWS_ENUMERATOR) ColumnCount };
constexpr const char *kColumns[] = {PROJECTROWS_ALARM_COLUMNS(PROJECTROWS_NAME)};
}

#undef PROJECTROWS_ENUMERATOR
#undef PROJECTROWS_NAME

static_assert(std::size(channel::kColumns) == channel::ColumnCount, "channel columns");
static_assert(std::size(tag::kColumns) == tag::ColumnCount, "tag columns");
static_assert(std::size(alarm::kColumns) == alarm::ColumnCount, "alarm columns");

// ---------------------------------------------------------------------------
// Item model columns: the column counts of the channel, tag and alarm models,
// and for each model column the table column an edited cell is stored in
// (-1: the model column has no table column).

constexpr int kNoColumn = -1;

constexpr int kChannelModelColumn[] = {
    channel::kanal_id,   channel::kanal_name,    channel::mediatype_id, channel::sockettype_id,
    channel::protocoltype_id, channel::serverip, channel::serverport,   channel::listenport,
    channel::filterip,   channel::comport,       channel::baudrate,     channel::databit,
    channel::stopbit,    channel::paritytype_id, channel::responseto,   channel::connectionto,
    channel::frameto,    channel::groupid,       channel::station,      channel::enabled,
    channel::logicpropath, channel::description,
};

// column 3 of the tag model shows the channel name, which the table does not store
constexpr int kTagModelColumn[] = {
    tag::tag_id,        tag::tagname,        tag::polfreq,       kNoColumn,         tag::deviceaddress,
    tag::variableaddress, tag::variablesize, tag::variabletype,  tag::macro,        tag::kanal_id,
    tag::islogging,     tag::privilegelevel, tag::tagtype,       tag::schedulerindex, tag::loggingfreq,
    tag::loggingmethod, tag::readRight1,     tag::readRight2,    tag::writeRight1,  tag::writeRight2,
    tag::keywords,      tag::enabled,        tag::description,   tag::unitname,     tag::protocolobjecttype,
};

// the last model column holds the alarm's current state, which is not stored
constexpr int kAlarmModelColumn[] = {
    alarm::alarm_id,    alarm::alarm_name,  alarm::alarm_desc,    alarm::alarm_class, alarm::enabled,
    alarm::ackrequired, alarm::islogging,   alarm::tag_id,        alarm::alarm_type,  alarm::alarm_level,
    alarm::comp_type,   alarm::limitVal,    alarm::checkVal1,     alarm::checkVal2,   alarm::limit_tag_id,
    alarm::limit_tag2_id, alarm::readRight1, alarm::readRight2,   alarm::subscribers, kNoColumn,
};

constexpr int kChannelModelColumns = int(std::size(kChannelModelColumn));
constexpr int kTagModelColumns = int(std::size(kTagModelColumn));
constexpr int kAlarmModelColumns = int(std::size(kAlarmModelColumn));
constexpr int kAlarmLogModelColumns = AlarmLogViewIndex_MAX;
constexpr int kTagLogModelColumns = 6;

static_assert(kChannelModelColumns == ChIndex_ChannelMAX, "channel model columns");
static_assert(kTagModelColumns == TgIndex_MAX, "tag model columns");
static_assert(kAlarmModelColumns == AlarmIndex_MAX, "alarm model columns");
static_assert(kChannelModelColumn[ChIndex_ProtocolType] == channel::protocoltype_id
                  && kChannelModelColumn[ChIndex_Parity] == channel::paritytype_id,
              "channel model order differs from the table order");
static_assert(kTagModelColumn[TgIndex_ChName] == kNoColumn && kTagModelColumn[TgIndex_ChID] == tag::kanal_id,
              "tag model columns");
static_assert(kAlarmModelColumn[AlarmIndex_Subscribers] == alarm::subscribers
                  && kAlarmModelColumn[AlarmIndex_CurrentState] == kNoColumn,
              "alarm model columns");

// The table column a cell edit of `modelColumn` stores into; empty when there is none.
QString cellColumn(SQL_TABLE_ID table, int modelColumn);
// "channels", "tags", "alarms"; empty for any other table id.
QString tableName(SQL_TABLE_ID table);
// The key column: "kanal_id", "tag_id", "alarm_id"; empty for any other table id.
QString keyColumn(SQL_TABLE_ID table);

// ---------------------------------------------------------------------------
// Statements

// "SELECT <every column> FROM <table>"
QString selectStatement(SQL_TABLE_ID table);
// The same for one row, its key bound to the placeholder named after the key column.
QString selectByKeyStatement(SQL_TABLE_ID table);
// "INSERT INTO <table>( <columns> ) values( :<columns> )", the key column
// included only `withId`; the binders fill every placeholder.
QString insertStatement(SQL_TABLE_ID table, bool withId);

void bindChannel(QSqlQuery &q, const pKanalDef_t &c, bool withId);
void bindTag(QSqlQuery &q, const pEtiketDef_t &t, bool withId);
// The subscribers go as the text "{3, 7}": PostgreSQL reads it into its
// integer[] column, SQLite keeps it.
void bindAlarm(QSqlQuery &q, const pAlarmItem_t &a, bool withId);

// ---------------------------------------------------------------------------
// Readers of one row of selectStatement() into a record

enum ReadOption {
    Plain = 0x0,
    // The model loads: IsLogging is 1 only when the column holds exactly 1.
    LoggingFlagExactlyOne = 0x1,
    // The editing loads: the 8-bit fields are read from their text as 16-bit
    // numbers (unsigned for IsLogging and PriLevel, signed for TagType and
    // SchedulerIndex) cut to 8 bits, the rights words and LoggingMethod from
    // their text; a text that is no such number gives 0.
    NumbersThroughText = 0x2,
};
Q_DECLARE_FLAGS(ReadOptions, ReadOption)

// A station the row lacks reads as the translated "General", Enabled as true.
pKanalDef_t readChannel(const QSqlQuery &q);
// Fills the fields the table holds; the other fields of `t` stay.
void fillTag(const QSqlQuery &q, pEtiketDef_t &t, ReadOptions options = Plain);
pEtiketDef_t readTag(const QSqlQuery &q, ReadOptions options = Plain);
// Fills the fields the table holds, sets the state idle and appends the
// subscribers to those `a` holds: load into a fresh record.
void fillAlarm(const QSqlQuery &q, pAlarmItem_t &a);
pAlarmItem_t readAlarm(const QSqlQuery &q);

// ---------------------------------------------------------------------------
// Running a statement

// A failed statement: the driver's error text, then the statement.
void logFailure(const QSqlQuery &q, const QString &sql);

// Runs `sql` (or, when it is empty, the statement the caller prepared and bound
// on `q`) and reads every row with `read` before returning: nothing that runs
// afterwards, queued calls included, meets an open query.
template <typename Row, typename Read>
bool readAllRows(QSqlQuery &q, const QString &sql, QVector<Row> &rows, Read read)
{
    if (!(sql.isEmpty() ? q.exec() : q.exec(sql))) {
        logFailure(q, sql.isEmpty() ? q.lastQuery() : sql);
        return false;
    }
    while (q.next())
        rows.append(read(q));
    q.finish();
    return true;
}

} // namespace projectrows

Q_DECLARE_OPERATORS_FOR_FLAGS(projectrows::ReadOptions)

#endif // PROJECTROWS_H
