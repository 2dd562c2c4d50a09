#ifndef REPORTENGINE_H
#define REPORTENGINE_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>

#include "alarmdefinitions.h"
#include "logpagestart.h"
#include "reportquerydata.h"
#include "tagdefinitions.h"

class QAbstractItemModel;
class QIODevice;
class LogFilterModel2;
class ProjectDatabase;

enum ExportFormat : int { FILE_CSV = 0, FILE_HTML = 1, FILE_XML = 2, FILE_XLSX = 3 };

// Turns a report query into display models, trend rows and export bytes or
// files. It runs no SQL of its own: the log database object fills its query
// models and the engine wraps them for display. Not thread-safe: one caller
// at a time, in the thread of the database object's connection.
class ReportEngine : public QObject {
    Q_OBJECT

public:
    // A table handed out in pieces, for exports larger than one model: each
    // call gives the next rows (a model the source keeps at least until its
    // next call) or null when there are no more; the header comes from the
    // first piece. A source that fails sets its reason with setExportError
    // and returns null.
    using RowPages = std::function<QAbstractItemModel *()>;
    // Writes a table as an XLSX file; the programs that can do so install one.
    // totalRows (-1 when unknown) only drives the progress display.
    using XlsxWriter = bool (*)(
        const RowPages &pages, qint64 totalRows, const QString &fileName, const QList<int> &hiddenColumns);

    explicit ReportEngine(ProjectDatabase *db, QObject *parent = nullptr);
    ~ReportEngine() override;

    ReportQueryData queryData() const { return m_queryData; }
    void setReportingInterval(ReportType type, int timeFactor);
    DataRangeDef dataFilterDef() const { return m_queryData.datarange; }
    void setDataFilterDef(const DataRangeDef &def) { m_queryData.datarange = def; }
    QList<int> queryTags() const { return m_queryData.tagfilter.itemIdList; }

    // A model given here stays its giver's.
    QAbstractItemModel *reportModel() const { return m_reportModel; }
    void setReportModel(QAbstractItemModel *model);
    QAbstractItemModel *alarmLogsModel() const { return m_alarmLogsModel; }
    void setAlarmLogsModel(QAbstractItemModel *model);
    QAbstractItemModel *eventLogsModel() const { return m_eventLogsModel; }
    void setEventLogsModel(QAbstractItemModel *model);

    QList<TagLog> tagLogs() const { return m_tagLog; }
    QList<AlarmLog> alarmLogs() const { return m_alarmLog; }
    QByteArray allLogsXmlData() const { return m_allLogsXmlData; }

    void populateReportModel();
    void updateTagLogModel() { populateReportModel(); }
    void populateReportModelOnQuer(ReportQueryData query);
    // One exact page of the tag table (all data or statistics), limitRowCount
    // rows from the page start.
    void populateReportPage(ReportQueryData query, LogPageStart start);
    void populateAlarmLogsModel();
    void updateAlarmLogModel() { populateAlarmLogsModel(); }
    void populateEventLogsModel();
    void updateEventLogModel() { populateEventLogsModel(); }
    void generateAlarmLogs();

    QByteArray generateReportXmlOutput();
    QByteArray generateReportHtmlOutput();
    QByteArray generateAllLogsXmlOutput();
    QByteArray generateTagLogsXml(QAbstractItemModel *model);
    QByteArray generateTagLogsHtml(QAbstractItemModel *model);
    QByteArray generateAlarmLogsXml(QAbstractItemModel *model, QList<int> hiddenColumns);
    QByteArray generateAlarmLogsHtml(QAbstractItemModel *model, QList<int> hiddenColumns);
    QByteArray generateEventLogsXml(QAbstractItemModel *model);
    QByteArray generateAlarmLogsXmlOutput(QList<int> hiddenColumns);
    QByteArray generateEventLogsXmlOutput();

    bool writeTagLogsHtmlOutput(const QString &fileName);
    bool writeTagLogsXmlOutput(const QString &fileName);
    bool writeTagLogsCSVOutput(const QString &fileName);
    bool writeTagLogsExcellOutput(const QString &fileName, QList<int> hiddenColumns);
    bool writeAlarmLogsHtmlOutput(const QString &fileName, QList<int> hiddenColumns);
    bool writeAlarmLogsXmlOutput(const QString &fileName, QList<int> hiddenColumns);
    bool writeAlarmLogsCSVOutput(const QString &fileName);
    bool writeAlarmLogsExcellOutput(const QString &fileName, QList<int> hiddenColumns);
    bool writeEventLogsHtmlOutput(const QString &fileName);
    bool writeEventLogsXmlOutput(const QString &fileName);
    bool writeEventLogsCSVOutput(const QString &fileName);
    bool writeEventLogsExcellOutput(const QString &fileName, QList<int> hiddenColumns);
    bool generateTagLogsCSV(QAbstractItemModel *model);

    void printd(const QString &text) const;

    // ---- exporters: any table model, read through the display role ----
    // To a file, through a save file: on failure or cancel the old file stays.
    static bool exportModelTo(ExportFormat format, QAbstractItemModel *fromModel, const QString &fileName,
        QList<int> hiddenColumns);
    // The same for a table in pieces, streamed: one piece in memory at a time.
    static bool exportPagesTo(ExportFormat format, const RowPages &pages, qint64 totalRows, const QString &fileName,
        const QList<int> &hiddenColumns);
    // Why the last file export of this thread failed: the file's or the
    // source's error text; empty when it succeeded or the user cancelled it.
    static QString lastExportError();
    static void setExportError(const QString &text);
    // To bytes, without progress display; "Export Error" for a null model or XLSX.
    static QByteArray exportModelTo(
        ExportFormat format, QAbstractItemModel *fromModel, QList<int> hiddenColumns);
    static bool writeCVSToDevice(
        QIODevice *dev, QAbstractItemModel *model, bool withProgress, QList<int> hiddenColumns);
    static bool writeHtmlToDevice(
        QIODevice *dev, QAbstractItemModel *model, bool withProgress, QList<int> hiddenColumns);
    static bool writeXmlToDevice(
        QIODevice *dev, QAbstractItemModel *model, bool withProgress, QList<int> hiddenColumns);
    static void setXlsxWriter(XlsxWriter writer);
    // The spreadsheet writer of the report widgets library: one sheet, the
    // header row bold blue, cells typed by their value, text never a formula.
    // False when the rows do not fit a sheet or the file could not be written;
    // an older file of that name survives a failure.
    static bool writeXlsxToFile(
        QAbstractItemModel *model, const QString &fileName, const QList<int> &hiddenColumns);
    static bool writeXlsxPagesToFile(
        const RowPages &pages, qint64 totalRows, const QString &fileName, const QList<int> &hiddenColumns);
    // "c2.Deger" for the header "Değer" of column 2.
    static QString xmlAttributeName(int column, const QString &header);

    static const char *const FailureText; // "Report Generation Failure"
    static const char *const ExportErrorText; // "Export Error"
    // Why an SQLite project's trends and reports are empty: the server's
    // console and the report windows say it in the same words.
    static const char *const HistoryNeedsPostgresText;
    static QString historyNeedsPostgres();

signals:
    void trendReady();
    void logsReady();
    // The rows of each trend request, for a receiver in another thread.
    void trendDataReady(qint64 transNo, QList<TagLog> logs);

public slots:
    void setQueryData(ReportQueryData queryData);
    void requestTrendData(qint64 transNo, ReportQueryData curquer);

private:
    enum Slot { ReportSlot, AlarmSlot, EventSlot };
    QAbstractItemModel *&slot(Slot which);
    // Puts model into a slot; a model the engine made and no slot shows any
    // more is released.
    void replaceModel(Slot which, QAbstractItemModel *model, bool owned);
    // page null: the plain first or last rows of the query
    void populateTagTable(const ReportQueryData &query, const LogPageStart *page);
    LogFilterModel2 *tagLogProxy();
    void setValueHeaders(QAbstractItemModel *queryModel);
    QByteArray bytesOf(
        QAbstractItemModel *model, ExportFormat format, const QList<int> &hidden, const char *nullText) const;
    bool writeBytes(const QString &fileName, const QByteArray &bytes);
    static bool writeCsvPages(
        QIODevice *dev, const RowPages &pages, qint64 totalRows, bool withProgress, const QList<int> &hiddenColumns);
    static bool writeHtmlPages(
        QIODevice *dev, const RowPages &pages, qint64 totalRows, bool withProgress, const QList<int> &hiddenColumns);
    static bool writeXmlPages(
        QIODevice *dev, const RowPages &pages, qint64 totalRows, bool withProgress, const QList<int> &hiddenColumns);

    QAbstractItemModel *m_reportModel = nullptr;
    ProjectDatabase *m_proDb;
    ProjectDatabase *m_logDb;
    ReportQueryData m_queryData;
    QByteArray m_allLogsXmlData;
    QAbstractItemModel *m_alarmLogsModel = nullptr;
    QAbstractItemModel *m_eventLogsModel = nullptr;
    QList<TagLog> m_tagLog;
    QList<AlarmLog> m_alarmLog;
    LogFilterModel2 *lf2model = nullptr;
    QSet<QAbstractItemModel *> m_ownedModels;
    bool setOk_ReportInterval = false;
};

#endif
