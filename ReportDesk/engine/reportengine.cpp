/*
 * Builds the report, alarm and event models from the log database's query models, and writes any
 * table model as CSV, HTML or XML, or as XLSX through an installed writer. The engine keeps three
 * model slots. replaceModel swaps a slot and deletes only models the engine made that no slot
 * still holds. Every streamed export goes through an ExportRun, which opens the device, reports
 * progress per row and, in finish, commits or cancels a save file. Failure reasons go into a
 * thread-local text that lastExportError reads, so each thread sees only its own last export.
 */
#include "reportengine.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTextStream>
#include <QThread>

#include <memory>

#include "differencelogfiltermodel.h"
#include "eventlogfiltermodel.h"
#include "exportprogress.h"
#include "intervallogfiltermodel.h"
#include "logfiltermodel2.h"
#include "projectdatabase.h"
#include "reportproxymodel.h"
#include "sqlquerymodel.h"
#include "xmltext.h"

const char *const ReportEngine::FailureText = "Report Generation Failure";
const char *const ReportEngine::ExportErrorText = "Export Error";
// QT_TR_NOOP keeps the English text here and only marks it for translation; historyNeedsPostgres
// translates it at call time through tr.
const char *const ReportEngine::HistoryNeedsPostgresText
    = QT_TR_NOOP("History needs PostgreSQL: this project's database is SQLite, so no tag, alarm or event history is "
                 "kept and trends and reports stay empty");

QString ReportEngine::historyNeedsPostgres()
{
    return tr(HistoryNeedsPostgresText);
}

namespace {

// Null until setXlsxWriter installs one. Until then exportPagesTo refuses XLSX with a message
// instead of writing anything.
ReportEngine::XlsxWriter s_xlsxWriter = nullptr;

// Used by every all-data refresh in populateReportModel; the query's own limitRowCount is not
// consulted there.
const int kTagLogRowLimit = 200;

QString cellText(const QAbstractItemModel *model, int row, int column)
{
    // A null display value, as from a missing cell, gives an empty string.
    const QVariant v = model->data(model->index(row, column), Qt::DisplayRole);
    return v.isNull() ? QString() : v.toString();
}

QString headerText(const QAbstractItemModel *model, int column)
{
    const QVariant v = model->headerData(column, Qt::Horizontal, Qt::DisplayRole);
    return v.isNull() ? QString() : v.toString();
}

// Only cells that would break the line or the column are quoted, so ordinary
// cells read exactly as before.
QString csvField(const QString &text)
{
    // Only a semicolon, a quote or a line break triggers quoting. For example, a;b becomes "a;b",
    // and 5"x becomes "5""x" with the inner quote doubled.
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString xmlAttributeValue(const QString &text)
{
    // xmlSafeText runs first. Then & is escaped before < and the quote, so the & inside &lt; and
    // &quot; is not escaped a second time: a<b gives a&lt;b.
    QString v = xmlSafeText(text);
    v.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    v.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    v.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return v;
}

// Thread-local, so exports on different threads keep separate reasons. Each export clears it at
// its start, and a page source or XLSX writer may fill it through setExportError.
thread_local QString t_exportError;

// The frame the three writers share: the progress, the device, and how the
// device ends.
class ExportRun {
public:
    // Clearing the reason here ties any later reason to this run. The progress dialog, if one is
    // made, appears now, before the device is opened.
    ExportRun(QIODevice *dev, qint64 rows, bool withProgress)
        : m_dev(dev)
        , m_progress(rows, withProgress)
    {
        t_exportError.clear();
    }

    bool open()
    {
        // Text mode turns each \n into the platform's line end. If there is no device, the reason
        // stays empty.
        if (!m_dev || !m_dev->open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
            t_exportError = m_dev ? m_dev->errorString() : QString();
            return false;
        }
        m_stream.setDevice(m_dev);
        // UTF-8 matches the encoding the XML writer declares in its first line.
        m_stream.setCodec("UTF-8");
        return true;
    }
    QTextStream &out() { return m_stream; }

    // Before each row: show progress, let events run, and tell whether the
    // export goes on.
    bool carryOn(qint64 row) { return m_progress.carryOn(row); }

    // A save file is committed only when everything was written; otherwise
    // the file it replaces stays as it was.
    bool finish(bool complete)
    {
        // Flushing first lets a write error still held in the stream's buffer show up in status
        // before the result is decided.
        m_stream.flush();
        const bool streamOk = m_stream.status() == QTextStream::Ok;
        const bool written = complete && streamOk;
        bool ok = written;
        if (auto *saveFile = qobject_cast<QSaveFile *>(m_dev)) {
            // After cancelWriting, commit returns false and drops the temporary file. A failed or
            // cancelled export therefore leaves the earlier file untouched.
            if (!written)
                saveFile->cancelWriting();
            ok = saveFile->commit() && written;
        } else {
            // A device that is not a save file, such as the buffer of the in-memory export, is
            // just closed, and what was written stays.
            m_dev->close();
        }
        // a cancel leaves no reason; a source that failed left its own
        if (!ok && !m_progress.cancelled() && t_exportError.isEmpty()) {
            t_exportError = m_dev->errorString();
            // An empty text and the generic "Unknown error" both give way to a translated general
            // message.
            if (t_exportError.isEmpty() || t_exportError == QLatin1String("Unknown error"))
                t_exportError = QCoreApplication::translate("ReportEngine", "The file could not be written.");
        }
        return ok;
    }

private:
    // Not owned: the caller's save file or buffer outlives the run.
    QIODevice *m_dev;
    ExportProgress m_progress;
    QTextStream m_stream;
};

// Keeps a reason that a failing page source already set; otherwise it says there is nothing to
// export. Always returns false, so callers can return its result directly.
bool noFirstPage()
{
    if (t_exportError.isEmpty())
        t_exportError = QCoreApplication::translate("ReportEngine", "There is no report to export.");
    return false;
}

// One model as a table of one piece.
ReportEngine::RowPages singlePage(QAbstractItemModel *model)
{
    // The capture is mutable, so the first call hands out the model and every later call returns
    // null. With a non-null model, the writers' page loop runs exactly once. The model is not
    // owned.
    return [model, given = false]() mutable -> QAbstractItemModel * {
        if (given)
            return nullptr;
        given = true;
        return model;
    };
}

// Column order stays the model's. A hidden index outside the column range has no effect.
QList<int> visibleColumns(const QAbstractItemModel *model, const QList<int> &hidden)
{
    QList<int> columns;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!hidden.contains(c))
            columns.append(c);
    return columns;
}

} // namespace

// ---------------------------------------------------------------------------
// The engine

ReportEngine::ReportEngine(ProjectDatabase *db, QObject *parent)
    : QObject(parent)
    , m_proDb(db)
    , m_logDb(db)
{
    // An empty engine-owned table, so reportModel returns a model rather than null before any
    // report has been filled.
    auto *empty = new QStandardItemModel;
    m_ownedModels.insert(empty);
    m_reportModel = empty;
    // No data-range filter until setQueryData or setDataFilterDef gives one.
    m_queryData.datarange.ftip = DATA_NONE;
}

ReportEngine::~ReportEngine()
{
    // Frees the engine-made models still held. lf2model is deleted separately because it is never
    // put into m_ownedModels; it goes into the report slot as not owned.
    qDeleteAll(m_ownedModels);
    delete lf2model;
}

void ReportEngine::setQueryData(ReportQueryData queryData)
{
    m_queryData = queryData;
}

void ReportEngine::setReportingInterval(ReportType type, int timeFactor)
{
    m_queryData.reptypedef.repTip = type;
    m_queryData.reptypedef.timeFactor = timeFactor;
    setOk_ReportInterval = true;
}

// Returns a reference to the member, so callers can both read and assign the slot. ReportSlot
// falls through to m_reportModel.
QAbstractItemModel *&ReportEngine::slot(Slot which)
{
    switch (which) {
    case AlarmSlot:
        return m_alarmLogsModel;
    case EventSlot:
        return m_eventLogsModel;
    case ReportSlot:
        break;
    }
    return m_reportModel;
}

void ReportEngine::replaceModel(Slot which, QAbstractItemModel *model, bool owned)
{
    // The slot is assigned before the checks. Comparing old with all three slots, including the
    // one just set, keeps a model that is still shown elsewhere or that was put back into the same
    // slot. For example, replacing an owned averages proxy with the shared tag-log proxy schedules
    // the averages proxy for deletion.
    QAbstractItemModel *old = slot(which);
    slot(which) = model;
    if (owned)
        m_ownedModels.insert(model);
    if (!old || old == model || !m_ownedModels.contains(old) || old == m_reportModel
        || old == m_alarmLogsModel || old == m_eventLogsModel)
        return;
    // views and proxies let go of a model when it is destroyed
    m_ownedModels.remove(old);
    // deleteLater rather than delete: views still attached get to drop the model in the event
    // loop.
    old->deleteLater();
}

void ReportEngine::setReportModel(QAbstractItemModel *model)
{
    replaceModel(ReportSlot, model, false);
}

void ReportEngine::setAlarmLogsModel(QAbstractItemModel *model)
{
    replaceModel(AlarmSlot, model, false);
}

void ReportEngine::setEventLogsModel(QAbstractItemModel *model)
{
    replaceModel(EventSlot, model, false);
}

LogFilterModel2 *ReportEngine::tagLogProxy()
{
    // Created on first use and reused by every all-data and statistics table; only its source
    // model changes.
    if (!lf2model)
        lf2model = new LogFilterModel2(m_proDb->tagChannelItemModel());
    return lf2model;
}

void ReportEngine::setValueHeaders(QAbstractItemModel *queryModel)
{
    // Columns 0, 1 and 2 are named on the query model itself, after each refresh, below the proxy
    // that wraps it.
    queryModel->setHeaderData(0, Qt::Horizontal, tr("Time"), Qt::EditRole);
    queryModel->setHeaderData(1, Qt::Horizontal, tr("Tag"), Qt::EditRole);
    queryModel->setHeaderData(2, Qt::Horizontal, tr("Value"), Qt::EditRole);
}

void ReportEngine::populateReportModel()
{
    // The report kind decides which query model is refreshed and what wraps it. All-data reuses
    // the shared proxy, not owned. Averages, differences, last values and change reports get a new
    // owned model on each call.
    const int type = m_queryData.reptypedef.repTip;
    TagChannelItemModel *tch = m_proDb->tagChannelItemModel();

    if (type == REPORT_ALLDATA) {
        // the viewer pages through tag logs 200 rows at a time
        m_logDb->updateTaglogQueryModelPartial(m_queryData, kTagLogRowLimit);
        LogFilterModel2 *proxy = tagLogProxy();
        proxy->setSourceModel(m_logDb->tagLogQueryModel());
        setValueHeaders(m_logDb->tagLogQueryModel());
        replaceModel(ReportSlot, proxy, false);
        return;
    }
    if (type == REPORT_AVERAGES) {
        m_logDb->updateTagAverageslLogs(m_queryData);
        // A new proxy on every refresh; replaceModel releases the previous one once no slot shows
        // it.
        auto *proxy = new IntervalLogFilterModel(tch);
        proxy->setSourceModel(m_logDb->tagAveragesLogsQueryModel());
        replaceModel(ReportSlot, proxy, true);
        return;
    }
    if (type == REPORT_DIFFERENCES) {
        m_logDb->updateDifferenceslLogs(m_queryData);
        auto *proxy = new DifferenceLogFilterModel(tch);
        proxy->setSourceModel(m_logDb->tagDifferencesLogsQueryModel());
        replaceModel(ReportSlot, proxy, true);
        return;
    }
    if (type == REPORT_LAST_VALUE) {
        auto *table = new QStandardItemModel;
        // The database fills this table directly, with no proxy over it.
        m_logDb->updateLatestValues(m_queryData, table);
        replaceModel(ReportSlot, table, true);
        return;
    }
    if (type < REPORT_CHANGES_ON_MINUTE || type > REPORT_CHANGES_ON_PREVYEAR)
        return; // the statistics and sampled kinds have no table here

    using Fill = void (ProjectDatabase::*)(ReportQueryData, QStandardItemModel *);
    // Indexed by period, so the order minute, hour, day, week, month, year must match the order of
    // the kinds inside each of the three runs below.
    static const Fill fills[]
        = { &ProjectDatabase::updateMinutelyChanges, &ProjectDatabase::updateHourlyChanges,
              &ProjectDatabase::updateDayLongChanges, &ProjectDatabase::updateWeeklyChanges,
              &ProjectDatabase::updateMonthlyChanges, &ProjectDatabase::updateYearlyChanges };
    int period = 0; // 0 minute .. 5 year
    // There are three runs of change kinds: the moment given in the query, the current period
    // (target set to now), and the previous period. If the kinds of each run are consecutive in
    // the enum, REPORT_CHANGES_ON_PREVHOUR gives period 1 and so updateHourlyChanges.
    if (type <= REPORT_CHANGES_ON_YEAR) {
        period = type - REPORT_CHANGES_ON_MINUTE;
    } else if (type <= REPORT_CHANGES_ON_THISYEAR) {
        period = type - REPORT_CHANGES_ON_THISMINUTE;
        m_queryData.reptypedef.targetDatetime = m_logDb->nowMs();
    } else {
        // the period before the current one, on the local calendar
        period = type - REPORT_CHANGES_ON_PREVMINUTE;
        // Local time lets the calendar arithmetic follow the local calendar. One month back from
        // 31 March lands on the last day of February. One day back across a daylight-saving change
        // keeps the wall-clock time.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_logDb->nowMs(), Qt::LocalTime);
        QDateTime earlier;
        switch (type) {
        case REPORT_CHANGES_ON_PREVMINUTE:
            earlier = now.addSecs(-60);
            break;
        case REPORT_CHANGES_ON_PREVHOUR:
            earlier = now.addSecs(-3600);
            break;
        case REPORT_CHANGES_ON_YESTERDAY:
            earlier = now.addDays(-1);
            break;
        case REPORT_CHANGES_ON_PREVWEEK:
            earlier = now.addDays(-7);
            break;
        case REPORT_CHANGES_ON_PREVMONTH:
            earlier = now.addMonths(-1);
            break;
        // Any remaining kind of this run goes one year back.
        default:
            earlier = now.addYears(-1);
            break;
        }
        m_queryData.reptypedef.targetDatetime = earlier.toMSecsSinceEpoch();
    }
    auto *table = new QStandardItemModel;
    (m_logDb->*fills[period])(m_queryData, table);
    replaceModel(ReportSlot, table, true);
}

void ReportEngine::populateReportModelOnQuer(ReportQueryData query)
{
    populateTagTable(query, nullptr);
}

void ReportEngine::populateReportPage(ReportQueryData query, LogPageStart start)
{
    populateTagTable(query, &start);
}

void ReportEngine::populateTagTable(const ReportQueryData &query, const LogPageStart *page)
{
    LogFilterModel2 *proxy = tagLogProxy();
    const int type = query.reptypedef.repTip;
    // All-data and statistics kinds both end up in the shared proxy with the same three headers;
    // only the query model behind it differs.
    if (type == REPORT_ALLDATA) {
        if (page)
            m_logDb->updateTaglogQueryModelPage(query, query.limitRowCount, *page);
        else
            m_logDb->updateTaglogQueryModelPartial(query, query.limitRowCount);
        proxy->setSourceModel(m_logDb->tagLogQueryModel());
        setValueHeaders(m_logDb->tagLogQueryModel());
        replaceModel(ReportSlot, proxy, false);
    } else if (type >= REPORT_STATS_AVG_ON_PERIOD && type <= REPORT_STATS_DIFF_ON_PERIOD) {
        if (page)
            m_logDb->updateTagStatsLogsPage(query, query.limitRowCount, *page);
        else
            m_logDb->updateTagStatsLogsPartial(query, query.limitRowCount);
        proxy->setSourceModel(m_logDb->getTagStatsQueryModel());
        setValueHeaders(m_logDb->getTagStatsQueryModel());
        replaceModel(ReportSlot, proxy, false);
    } else {
        // no table for this kind here: an empty report, never the rows of an
        // earlier request, which may be another station's
        replaceModel(ReportSlot, new QStandardItemModel, true);
    }
}

void ReportEngine::populateAlarmLogsModel()
{
    // A new proxy joins the channel model to the refreshed alarm query on every call; the previous
    // owned proxy is released by replaceModel.
    auto *proxy = new ReportProxyModel;
    m_logDb->updateAlarmLogQueryModel(m_queryData);
    proxy->setModels(m_proDb->tagChannelItemModel(), m_logDb->alarmLogQueryModel());
    replaceModel(AlarmSlot, proxy, true);
}

void ReportEngine::populateEventLogsModel()
{
    auto *proxy = new EventLogFilterModel(m_proDb->tagChannelItemModel());
    m_logDb->updateEventlogQueryModel(m_queryData);
    proxy->setSourceModel(m_logDb->eventLogQueryModel());
    replaceModel(EventSlot, proxy, true);
}

void ReportEngine::generateAlarmLogs()
{
    // Reads the alarms of the listed ids within the query's time interval into a list that is kept
    // apart from the alarm model.
    m_alarmLog = m_logDb->alarmLogs(m_queryData.alarmfilter.itemIdList, m_queryData.timeinterval.startTime,
        m_queryData.timeinterval.endTime);
}

void ReportEngine::requestTrendData(qint64 transNo, ReportQueryData curquer)
{
    // The changes are made to a local query, so the engine's own m_queryData stays as it was.
    ReportQueryData query = curquer;
    // a trend never draws every raw row, and always reads its own tag list
    if (query.reptypedef.repTip == REPORT_ALLDATA)
        query.reptypedef.repTip = REPORT_ALLDATASAMPLED;
    query.tagfilter.ftip = TAGS_SELECTEDS;
    printd(QStringLiteral("requestTrendData %1,%2")
               .arg(query.timeinterval.startTime)
               .arg(query.timeinterval.endTime));
    m_tagLog = m_logDb->tagLogs(query);
    printd(QStringLiteral("generateTagLogs complete"));
    const QList<TagLog> rows = m_tagLog;
    // The request number goes back with the rows so a receiver can match them to its request;
    // trendReady follows for receivers that only need the notice.
    emit trendDataReady(transNo, rows);
    emit trendReady();
}

void ReportEngine::printd(const QString &text) const
{
    // toString leaves %1 as literal text, and arg then puts the message there, giving e.g.
    // "[14:05:09] generateTagLogs complete".
    qDebug().noquote() << QDateTime::currentDateTime().toString(QStringLiteral("[hh:mm:ss] %1")).arg(text);
}

// ---------------------------------------------------------------------------
// Outputs of the engine's models

QByteArray ReportEngine::bytesOf(
    QAbstractItemModel *model, ExportFormat format, const QList<int> &hidden, const char *nullText) const
{
    // For a null model, the fallback text itself is returned as the content.
    if (!model)
        return QByteArray(nullText);
    return exportModelTo(format, model, hidden);
}

QByteArray ReportEngine::generateReportXmlOutput()
{
    return bytesOf(m_reportModel, FILE_XML, {}, ExportErrorText);
}

QByteArray ReportEngine::generateReportHtmlOutput()
{
    return bytesOf(m_reportModel, FILE_HTML, {}, ExportErrorText);
}

QByteArray ReportEngine::generateAllLogsXmlOutput()
{
    // Exports the raw tag-log query model, not the proxy the viewer shows.
    return bytesOf(m_logDb->tagLogQueryModel(), FILE_XML, {}, ExportErrorText);
}

QByteArray ReportEngine::generateTagLogsXml(QAbstractItemModel *model)
{
    return bytesOf(model, FILE_XML, {}, FailureText);
}

QByteArray ReportEngine::generateTagLogsHtml(QAbstractItemModel *model)
{
    return bytesOf(model, FILE_HTML, {}, FailureText);
}

QByteArray ReportEngine::generateAlarmLogsXml(QAbstractItemModel *model, QList<int> hiddenColumns)
{
    return bytesOf(model, FILE_XML, hiddenColumns, FailureText);
}

QByteArray ReportEngine::generateAlarmLogsHtml(QAbstractItemModel *model, QList<int> hiddenColumns)
{
    return bytesOf(model, FILE_HTML, hiddenColumns, FailureText);
}

QByteArray ReportEngine::generateEventLogsXml(QAbstractItemModel *model)
{
    return bytesOf(model, FILE_XML, {}, FailureText);
}

QByteArray ReportEngine::generateAlarmLogsXmlOutput(QList<int> hiddenColumns)
{
    return bytesOf(m_alarmLogsModel, FILE_XML, hiddenColumns, FailureText);
}

QByteArray ReportEngine::generateEventLogsXmlOutput()
{
    return bytesOf(m_eventLogsModel, FILE_XML, {}, FailureText);
}

bool ReportEngine::writeTagLogsHtmlOutput(const QString &fileName)
{
    // Streams through a save file, with a progress dialog when called on the GUI thread of a
    // widget application.
    return exportModelTo(FILE_HTML, m_reportModel, fileName, {});
}

bool ReportEngine::writeTagLogsXmlOutput(const QString &fileName)
{
    return exportModelTo(FILE_XML, m_reportModel, fileName, {});
}

bool ReportEngine::writeTagLogsCSVOutput(const QString &fileName)
{
    return exportModelTo(FILE_CSV, m_reportModel, fileName, {});
}

bool ReportEngine::writeTagLogsExcellOutput(const QString &fileName, QList<int> hiddenColumns)
{
    return exportModelTo(FILE_XLSX, m_reportModel, fileName, hiddenColumns);
}

bool ReportEngine::writeBytes(const QString &fileName, const QByteArray &bytes)
{
    // The whole content is built in memory first. commit replaces the old file only when the open
    // succeeded and every byte was written.
    QSaveFile file(fileName);
    t_exportError.clear();
    if (file.open(QIODevice::WriteOnly | QIODevice::Text) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    t_exportError = file.errorString();
    return false;
}

bool ReportEngine::writeAlarmLogsHtmlOutput(const QString &fileName, QList<int> hiddenColumns)
{
    // With no alarm model, this fails before any bytes are built, giving the no-report reason.
    if (!m_alarmLogsModel)
        return noFirstPage();
    return writeBytes(fileName, generateAlarmLogsHtml(m_alarmLogsModel, hiddenColumns));
}

bool ReportEngine::writeAlarmLogsXmlOutput(const QString &fileName, QList<int> hiddenColumns)
{
    if (!m_alarmLogsModel)
        return noFirstPage();
    return writeBytes(fileName, generateAlarmLogsXml(m_alarmLogsModel, hiddenColumns));
}

bool ReportEngine::writeAlarmLogsCSVOutput(const QString &fileName)
{
    return exportModelTo(FILE_CSV, m_alarmLogsModel, fileName, {});
}

bool ReportEngine::writeAlarmLogsExcellOutput(const QString &fileName, QList<int> hiddenColumns)
{
    return exportModelTo(FILE_XLSX, m_alarmLogsModel, fileName, hiddenColumns);
}

bool ReportEngine::writeEventLogsHtmlOutput(const QString &fileName)
{
    return exportModelTo(FILE_HTML, m_eventLogsModel, fileName, {});
}

bool ReportEngine::writeEventLogsXmlOutput(const QString &fileName)
{
    return exportModelTo(FILE_XML, m_eventLogsModel, fileName, {});
}

bool ReportEngine::writeEventLogsCSVOutput(const QString &fileName)
{
    return exportModelTo(FILE_CSV, m_eventLogsModel, fileName, {});
}

bool ReportEngine::writeEventLogsExcellOutput(const QString &fileName, QList<int> hiddenColumns)
{
    return exportModelTo(FILE_XLSX, m_eventLogsModel, fileName, hiddenColumns);
}

bool ReportEngine::generateTagLogsCSV(QAbstractItemModel *model)
{
    if (!model)
        return false;
    // The literal text is used as the file name, so it is resolved against the working directory.
    return exportModelTo(FILE_CSV, model, QStringLiteral("Cyclic Logs Data"), {});
}

// ---------------------------------------------------------------------------
// Exporters

void ReportEngine::setXlsxWriter(XlsxWriter writer)
{
    // One writer for the whole process, shared by all threads, unlike the error text.
    s_xlsxWriter = writer;
}

QString ReportEngine::lastExportError()
{
    return t_exportError;
}

void ReportEngine::setExportError(const QString &text)
{
    t_exportError = text;
}

bool ReportEngine::exportModelTo(
    ExportFormat format, QAbstractItemModel *fromModel, const QString &fileName, QList<int> hiddenColumns)
{
    if (!fromModel) {
        t_exportError = tr("There is no report to export.");
        return false;
    }
    // A single model becomes a one-piece source, and its row count becomes the progress total.
    return exportPagesTo(format, singlePage(fromModel), fromModel->rowCount(), fileName, hiddenColumns);
}

bool ReportEngine::exportPagesTo(ExportFormat format, const RowPages &pages, qint64 totalRows,
    const QString &fileName, const QList<int> &hiddenColumns)
{
    // Cleared first, so a reason left by an earlier export on this thread cannot stand for this
    // one.
    t_exportError.clear();
    if (format == FILE_XLSX) {
        if (!s_xlsxWriter) {
            t_exportError = tr("This program cannot write spreadsheet files.");
            return false;
        }
        return s_xlsxWriter(pages, totalRows, fileName, hiddenColumns);
    }
    // QSaveFile writes to a temporary file that the writer's finish commits or cancels. The object
    // is destroyed on return, which discards an uncommitted temporary file.
    QSaveFile file(fileName);
    switch (format) {
    case FILE_CSV:
        return writeCsvPages(&file, pages, totalRows, true, hiddenColumns);
    case FILE_HTML:
        return writeHtmlPages(&file, pages, totalRows, true, hiddenColumns);
    case FILE_XML:
        return writeXmlPages(&file, pages, totalRows, true, hiddenColumns);
    default:
        t_exportError = tr("Unknown export format.");
        return false;
    }
}

QByteArray ReportEngine::exportModelTo(
    ExportFormat format, QAbstractItemModel *fromModel, QList<int> hiddenColumns)
{
    // XLSX output needs a file, so the in-memory export refuses it with the same fallback text as
    // a null model.
    if (!fromModel || format == FILE_XLSX)
        return QByteArray(ExportErrorText);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    switch (format) {
    case FILE_CSV:
        // No progress dialog for in-memory output. The writer's result is not used; the buffer's
        // bytes are returned as they are.
        writeCVSToDevice(&buffer, fromModel, false, hiddenColumns);
        break;
    case FILE_HTML:
        writeHtmlToDevice(&buffer, fromModel, false, hiddenColumns);
        break;
    case FILE_XML:
        writeXmlToDevice(&buffer, fromModel, false, hiddenColumns);
        break;
    default:
        break;
    }
    return bytes;
}

bool ReportEngine::writeCVSToDevice(
    QIODevice *dev, QAbstractItemModel *model, bool withProgress, QList<int> hiddenColumns)
{
    // A null model gives false before the writer runs, and the error text is left unchanged.
    return model && writeCsvPages(dev, singlePage(model), model->rowCount(), withProgress, hiddenColumns);
}

bool ReportEngine::writeHtmlToDevice(
    QIODevice *dev, QAbstractItemModel *model, bool withProgress, QList<int> hiddenColumns)
{
    return model && writeHtmlPages(dev, singlePage(model), model->rowCount(), withProgress, hiddenColumns);
}

bool ReportEngine::writeXmlToDevice(
    QIODevice *dev, QAbstractItemModel *model, bool withProgress, QList<int> hiddenColumns)
{
    return model && writeXmlPages(dev, singlePage(model), model->rowCount(), withProgress, hiddenColumns);
}

bool ReportEngine::writeCsvPages(
    QIODevice *dev, const RowPages &pages, qint64 totalRows, bool withProgress, const QList<int> &hiddenColumns)
{
    // The run is created before the first piece is requested. Its constructor has already cleared
    // the error text when a failing source sets its reason.
    ExportRun run(dev, totalRows, withProgress);
    QAbstractItemModel *model = pages();
    if (!model)
        return noFirstPage();
    // The first piece is fetched before the device is opened, so an empty source never touches the
    // file.
    if (!run.open())
        return false;
    // Compared with each visible column's index to decide where separators go. Because the index
    // counts hidden columns, the last visible column is not always the last one.
    const int lastColumn = model->columnCount() - 1;
    const QList<int> columns = visibleColumns(model, hiddenColumns);

    // Fields are joined by space, semicolon, space. Cells 1 and x give "1 ; x", and each data row
    // ends with a space before its newline.
    const QString separator = QStringLiteral(" ; ");
    QString line;
    for (int c : columns) {
        line += csvField(headerText(model, c));
        if (c != lastColumn)
            line += separator;
    }
    // a hidden last column leaves the separator of the column before it
    run.out() << line << '\n';
    // Counts rows across all pieces, so progress sees one running index. It starts at 0, and 0 is
    // a multiple of any step, so the first row always refreshes the dialog.
    qint64 written = 0;
    // Each pass asks the source for the next piece. The columns and header computed from the first
    // piece are reused for all later pieces.
    for (; model; model = pages()) {
        const int rows = model->rowCount();
        for (int r = 0; r < rows; ++r, ++written) {
            line.clear();
            for (int c : columns) {
                line += csvField(cellText(model, r, c));
                if (c != lastColumn)
                    line += separator;
            }
            line += QLatin1String(" \n");
            run.out() << line;
            // Checked after the row is written; on a cancel, the save file is cancelled, so
            // nothing written reaches the target.
            if (!run.carryOn(written))
                return run.finish(false);
        }
    }
    // A source that failed part-way returned null after setting a reason. That non-empty reason
    // turns the end into a failure and cancels the save.
    return run.finish(t_exportError.isEmpty());
}

bool ReportEngine::writeHtmlPages(
    QIODevice *dev, const RowPages &pages, qint64 totalRows, bool withProgress, const QList<int> &hiddenColumns)
{
    ExportRun run(dev, totalRows, withProgress);
    QAbstractItemModel *model = pages();
    if (!model)
        return noFirstPage();
    if (!run.open())
        return false;
    const QList<int> columns = visibleColumns(model, hiddenColumns);

    // the template ends inside the open table "table1"; a program without
    // one gets the rows alone
    QFile templ(QStringLiteral(":/scripts/filter.htm"));
    if (templ.open(QIODevice::ReadOnly | QIODevice::Text))
        run.out() << QString::fromUtf8(templ.readAll());
    run.out() << QLatin1String("<h2></h2> \n");

    QString block = QStringLiteral("<tr> \n");
    for (int c : columns)
        block += QLatin1String("      <th><strong>") + headerText(model, c).toHtmlEscaped()
            + QLatin1String("</strong></th> \n");
    block += QLatin1String("</tr> \n");
    run.out() << block;

    qint64 written = 0;
    for (; model; model = pages()) {
        const int rows = model->rowCount();
        for (int r = 0; r < rows; ++r, ++written) {
            // Unlike CSV and XML, progress is checked before each row is built, so a cancel stops
            // before that row.
            if (!run.carryOn(written))
                return run.finish(false);
            block = QStringLiteral("  <tr> \n");
            for (int c : columns) {
                const QString text = cellText(model, r, c).toHtmlEscaped();
                // Column 0, when shown, is bold in every row; if it is hidden, all cells are
                // plain.
                if (c == 0)
                    block += QLatin1String("      <td><strong>") + text + QLatin1String("</strong></td> \n");
                else
                    block += QLatin1String("<td> ") + text + QLatin1String(" </td> \n");
            }
            block += QLatin1String("  </tr> \n");
            run.out() << block;
        }
    }
    // Closes the table the template opened and calls setFilterGrid on it by its id.
    run.out() << QLatin1String(
        "</table>\t\t\t\t\n<script language=\"javascript\" type=\"text/javascript\"> \n"
        "//<![CDATA[\t\n    setFilterGrid(\"table1\"); \n//]]> \n</script> \n</body> \n"
        "</html> \n");
    return run.finish(t_exportError.isEmpty());
}

QString ReportEngine::xmlAttributeName(int column, const QString &header)
{
    // ASCII letters only: accents fall off their letters, and anything
    // else (digits, punctuation, blanks, letters without an ASCII base)
    // would not make a valid name
    const QString decomposed = header.trimmed().normalized(QString::NormalizationForm_D);
    QString name;
    for (const QChar ch : decomposed) {
        const ushort u = ch.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
            name += ch;
    }
    // The column number keeps names distinct and never empty: a header made only of digits gives
    // "c3." for column 3.
    return QStringLiteral("c%1.").arg(column) + name;
}

bool ReportEngine::writeXmlPages(
    QIODevice *dev, const RowPages &pages, qint64 totalRows, bool withProgress, const QList<int> &hiddenColumns)
{
    ExportRun run(dev, totalRows, withProgress);
    QAbstractItemModel *model = pages();
    if (!model)
        return noFirstPage();
    if (!run.open())
        return false;
    const QList<int> columns = visibleColumns(model, hiddenColumns);

    // Names are built once from the first piece's headers and reused for every row of every piece.
    QStringList names;
    for (int c : columns)
        names.append(xmlAttributeName(c, headerText(model, c)));

    // The root element name is inserted through arg, giving <ExportXML>.
    run.out() << QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?> \n")
              << QStringLiteral("<%1> \n").arg(QLatin1String("ExportXML"));
    QString line;
    qint64 written = 0;
    for (; model; model = pages()) {
        const int rows = model->rowCount();
        for (int r = 0; r < rows; ++r, ++written) {
            // Cells 10:00 and T1 under the headers Time and Tag give the line <Row c0.Time =
            // "10:00" c1.Tag = "T1"  />.
            line = QStringLiteral("  <Row ");
            for (int i = 0; i < columns.size(); ++i)
                line += names.at(i) + QLatin1String(" = \"")
                    + xmlAttributeValue(cellText(model, r, columns.at(i))) + QLatin1String("\" ");
            line += QLatin1String(" /> \n");
            run.out() << line;
            if (!run.carryOn(written))
                return run.finish(false);
        }
    }
    // The root is closed even when there are no rows; a cancel returns before reaching this.
    run.out() << QStringLiteral("</%1>").arg(QLatin1String("ExportXML"));
    return run.finish(t_exportError.isEmpty());
}
