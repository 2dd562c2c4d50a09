#include "reportengine.h"

#include "comm.h"
#include "coreapp.h"
#include "user/filetransfermessage.h"
#include "projectsettings.h"
#include "reportproxymodel.h"
#include "stationstartup.h"
#include "trendreply.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSettings>
#include <QXmlStreamReader>

#include <algorithm>

namespace station {

namespace {

constexpr int PollIntervalMs = 1000;

// One reply read flat: the header names of the first row and every row's
// cell texts, in the order the reader delivers the attributes.
struct ReplyRows
{
    QStringList headers;
    QVector<QStringList> rows;
};

bool readReply(const QByteArray &xml, ReplyRows &out)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            // rows are the document element's children
            if (depth == 2 && reader.name() == QLatin1String("Row")) {
                const QXmlStreamAttributes attrs = reader.attributes();
                QStringList cells;
                cells.reserve(attrs.size());
                for (const QXmlStreamAttribute &a : attrs)
                    cells << a.value().toString();
                if (out.rows.isEmpty()) {
                    for (const QXmlStreamAttribute &a : attrs)
                        out.headers << a.qualifiedName().toString();
                }
                out.rows << cells;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return !reader.hasError();
}

// Where each column goes: the columns carrying "c<n>." prefixes are moved to
// place n, from the right end down, and lose their prefixes; a header without
// a prefix stops the arrangement at that column. Returns the original column
// of each place and leaves the shown titles in headers.
QVector<int> arrangeColumns(QStringList &headers)
{
    const int count = headers.size();
    QVector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i;
    int n = count;
    for (int pass = 0; pass < count; ++pass) {
        for (int i = 0; i < n; ++i) {
            QString title = headers.at(i);
            const int number = ReportEngine::readColumnOrder(title);
            if (number == -1)
                break;
            if (number == n - 1) {
                headers.move(i, n - 1);
                headers[n - 1] = title;
                order.move(i, n - 1);
                n = number;
            }
        }
    }
    return order;
}

} // namespace

ReportEngine::ReportEngine(Comm *comm, QObject *parent)
    : RemoteReportEngine(parent)
    , m_comm(comm)
    , m_maxReplySize(ProjectSettings::instance()->maxReportReplySize())
    , m_debugFile(defaultDebugFile())
{
    m_pollTimer.setInterval(PollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &ReportEngine::pollTrendData);
}

QString ReportEngine::defaultDebugFile()
{
    if (!StationStartup::isLogFile(QCoreApplication::arguments()))
        return QString();
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Halvoren", "stationview");
    const QDir settingsDir = QFileInfo(settings.fileName()).absoluteDir();
    const QString logFile = settings.value("logging/fileName", "log_stationview.txt").toString();
    return QFileInfo(settingsDir, logFile).absoluteDir().filePath(QStringLiteral("Debug.txt"));
}

qint64 ReportEngine::requestReport(const ReportQueryData &query)
{
    return m_comm ? m_comm->requestReport(query) : 0;
}

QAbstractItemModel *ReportEngine::newResultProxy(TagChannelItemModel *tags, QObject *parent)
{
    auto *proxy = new ReportProxyModel(parent);
    proxy->setModels(tags, m_reportModel);
    // a reply of another kind must not take this one from its view
    if (m_reportModel)
        m_reportModel->setParent(proxy);
    return proxy;
}

QString ReportEngine::projectName() const
{
    // the server announces the name: it becomes a folder only in its safe form
    return m_comm ? CoreApp::safeFolderName(m_comm->getProjectName()) : QString();
}

bool ReportEngine::keepsHistory() const
{
    // as the project ini the server sent says; unknown before it is read
    const CoreApp *core = m_comm ? m_comm->core() : nullptr;
    return !core || core->proInfo().keepsHistory;
}

int ReportEngine::readColumnOrder(QString &header)
{
    const int dot = header.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return -1;
    QString number = header.left(dot);
    number.remove(QLatin1Char('c'));
    bool ok = false;
    const int value = number.toInt(&ok, 10);
    if (!ok)
        return -1;
    header.remove(0, dot + 1);
    return value;
}

void ReportEngine::parseDataToModel(const QByteArray &data)
{
    const QByteArray xml = kavo::mRti::user::FileTransferMessage::uncompressChecked(data, m_maxReplySize);
    if (xml.isEmpty())
        qWarning().noquote() << QStringLiteral("Report reply of %1 bytes is damaged or unpacks to more than %2 bytes: dropped")
                                    .arg(data.size())
                                    .arg(m_maxReplySize);
    else
        writeDebugFile(xml);

    ReplyRows reply;
    if (!xml.isEmpty() && !readReply(xml, reply)) {
        qWarning() << "Report reply is not a valid XML document: dropped";
        reply = ReplyRows();
    }

    // one a proxy took goes with that proxy
    if (m_reportModel && m_reportModel->parent() == this)
        m_reportModel->deleteLater();
    m_reportModel = new QStandardItemModel(this);

    const QVector<int> order = arrangeColumns(reply.headers);
    int columns = reply.headers.size();
    for (const QStringList &cells : qAsConst(reply.rows))
        columns = qMax(columns, cells.size());
    m_reportModel->setColumnCount(columns);
    m_reportModel->setRowCount(reply.rows.size());
    for (int c = 0; c < reply.headers.size(); ++c)
        m_reportModel->setHorizontalHeaderItem(c, new QStandardItem(reply.headers.at(c)));
    for (int r = 0; r < reply.rows.size(); ++r) {
        const QStringList &cells = reply.rows.at(r);
        for (int c = 0; c < columns; ++c) {
            // a row with other attributes than the first keeps them in place
            const int source = c < order.size() ? order.at(c) : c;
            if (source < cells.size())
                m_reportModel->setItem(r, c, new QStandardItem(cells.at(source)));
        }
    }
}

void ReportEngine::writeDebugFile(const QByteArray &xml) const
{
    if (m_debugFile.isEmpty())
        return;
    // QSaveFile would write through a link planted there
    if (QFileInfo(m_debugFile).isSymLink()) {
        qWarning().noquote() << QStringLiteral("%1 is a symbolic link: report reply not written").arg(m_debugFile);
        return;
    }
    QSaveFile file(m_debugFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit())
        qWarning().noquote() << QStringLiteral("Could not write %1: %2").arg(m_debugFile, file.errorString());
}

void ReportEngine::requestTrendFromServer(ReportQueryData query, qint64 replyNo)
{
    if (!m_comm)
        return;
    // the superseded request's answer would never be collected
    dropPendingTrend();
    m_trendTransNo = CoreApp::getRandomNumber();
    m_trendReplyNo = replyNo;
    m_comm->requestTrendData(m_trendTransNo, query);
    m_trendAsked.start();
    m_pollTimer.start();
}

void ReportEngine::dropPendingTrend()
{
    QList<TrendReceiveSlot> &pending = m_comm->trendSlots;
    for (int i = pending.size() - 1; i >= 0; --i) {
        if (pending.at(i).transNo == m_trendTransNo)
            pending.removeAt(i);
    }
}

void ReportEngine::pollTrendData()
{
    if (!m_comm)
        return;
    QList<TrendReceiveSlot> &pending = m_comm->trendSlots;
    for (int i = pending.size() - 1; i >= 0; --i) {
        if (pending.at(i).transNo != m_trendTransNo)
            continue;
        if (!pending.at(i).complete)
            break;
        m_pollTimer.stop();
        const QByteArray data = pending.at(i).data;
        pending.removeAt(i);
        QString why;
        // a damaged reply changes no tag's rows
        if (!TrendReply::parse(data, m_trendRows, nullptr, &why))
            qWarning().noquote() << QStringLiteral("Trend reply %1 dropped: %2").arg(m_trendTransNo).arg(why);
        QList<int> ids = m_trendRows.keys();
        std::sort(ids.begin(), ids.end());
        m_tagLogs.clear();
        for (int id : qAsConst(ids))
            m_tagLogs << m_trendRows.value(id);
        // a damaged reply still answers, so the chart stops waiting
        emit trendDataReady(m_trendReplyNo, m_tagLogs);
        emit trendReady();
        return;
    }
    // a server that never answers: the chart stops waiting, with nothing
    const int timeout = ProjectSettings::instance()->trendReplyTimeout();
    if (m_pollTimer.isActive() && m_trendAsked.isValid() && m_trendAsked.hasExpired(timeout)) {
        qWarning().noquote() << QStringLiteral("Trend request %1 not answered in %2 ms").arg(m_trendTransNo).arg(timeout);
        m_pollTimer.stop();
        dropPendingTrend();
        m_tagLogs.clear();
        emit trendDataReady(m_trendReplyNo, m_tagLogs);
        emit trendReady();
    }
}

} // namespace station
