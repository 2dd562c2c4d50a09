/*
 * Shows tag trends in an embedded PlotterWidget. The constructor sends one history request
 * covering the last showLastSeconds plus a margin, then starts two one-second timers. The poll
 * timer looks in Comm's trendSlots for the complete reply under the current request number and
 * plots it. The sample timer appends each plotted tag's current bus value once history is loaded.
 * Panning or zooming past the loaded span drops the pending slot, draws a fresh random request
 * number and asks again, while a single-shot reply timer gives up on an unanswered request. Key
 * ranges are in seconds, and m_plottedTags and m_graphs stay index-aligned.
 */
#include "realtimechartitem.h"

#include "comm.h"
#include "coreapp.h"
#include "detachdialog.h"
#include "myqcplotwidget.h"
#include "plotterwidget.h"
#include "projectsettings.h"
#include "reportquerydata.h"
#include "scadascene.h"
#include "trendreply.h"

#include <QDateTime>
#include <QDebug>
#include <QGraphicsSceneHoverEvent>
#include <QMouseEvent>

#include <cmath>
#include <limits>

namespace station {

RealTimeChartItem::RealTimeChartItem(ScadaScene *scene, RealTimeChartItemLoadData_t *record, Comm *comm)
    : RootItem(record->rootData)
    , m_record(record)
    , m_comm(comm)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    Q_UNUSED(scene) // the scene adds the item itself
    setScadaItemType(ITEM_RTCHART);
    setPos(scadaItemX(), scadaItemY());
    setZValue(scadaItemZVal());
    // Whole degrees here: the editor writes degrees for charts.
    setRotation(correctAngle(scadaItemRotation()));
    flipHorizontal(scadaItemHFlipped());
    flipVertical(scadaItemVFlipped());
    setAcceptHoverEvents(true);

    m_plotter = new PlotterWidget;
    m_plotter->setStationMode(true);
    m_plotter->setFollowLastVal(record->followLastVal);
    m_plotter->setRescaleValAxis(record->rescaleValAxis);
    m_plotter->setBgColor(record->bgColor);
    m_plotter->setTxtColor(record->txtColor);
    m_plotter->setShowLastSeconds(record->showLastSeconds);
    // qMax(1, …) keeps a zero or negative record size from giving the widget an empty geometry.
    m_plotter->setGeometry(0, 0, qMax(1, scadaItemW()), qMax(1, scadaItemH()));
    setWidget(m_plotter);
    setGeometry(m_plotter->geometry());

    MyQCPlotWidget *plot = m_plotter->plot();
    // Poll and sample both tick each second; the reply timeout comes from the station setting.
    m_pollTimer.setInterval(1000);
    m_sampleTimer.setInterval(1000);
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setInterval(ProjectSettings::instance()->trendReplyTimeout());
    connect(&m_pollTimer, &QTimer::timeout, this, &RealTimeChartItem::pollTrendData);
    connect(&m_sampleTimer, &QTimer::timeout, this, &RealTimeChartItem::addNewGraphData);
    connect(&m_replyTimer, &QTimer::timeout, this, &RealTimeChartItem::onReplyTimeout);
    connect(plot, &MyQCPlotWidget::plotEvent, this, &RealTimeChartItem::onPlotEvent);
    // The item asks for its ranges itself; the plotter's own handler would
    // start the busy animation for a request nobody answers.
    disconnect(plot, &MyQCPlotWidget::requestRangeData, m_plotter, &PlotterWidget::onRangeChanged);
    connect(plot, &MyQCPlotWidget::requestRangeData, this, &RealTimeChartItem::onRangeChanged);
    connect(m_plotter, &PlotterWidget::detachChart, this, &RealTimeChartItem::detachChart);
    scadaobj_update();

    // Seeded from the record, so addNewGraphData sees a change only when the plotter's window
    // length differs from it.
    m_knownLatestSeconds = record->showLastSeconds;
    m_requestNo = CoreApp::getRandomNumber();
    // Without a Comm no request goes out, so no busy animation is started.
    if (m_comm)
        plot->showAndStartAnimation();
    for (const ChartLineData &line : qAsConst(record->chartTags))
        m_chartTags.append(line.tagId);

    // Example: showLastSeconds 300 and the 600 s default margin at now = T asks for [T − 900000,
    // T] ms.
    const qint64 now = m_clock();
    sendHistoryRequest(now - qint64(record->showLastSeconds) * 1000 - qint64(DefaultHistoryMargin) * 1000, now);
    m_pollTimer.start();
    m_sampleTimer.start();
}

RealTimeChartItem::~RealTimeChartItem()
{
    // Removes any queued reply under this item's request number, so none is left in Comm's list.
    dropPendingSlot();
    // No plotter or plot signal reaches this item while its members are being destroyed.
    m_plotter->disconnect(this);
    m_plotter->plot()->disconnect(this);
    // qobject_cast: while the scene itself is being destroyed it is no
    // longer a ScadaScene
    if (auto *page = qobject_cast<ScadaScene *>(scene())) {
        // Clears the page's hovered plot only if it is this chart's, leaving another chart's hover
        // alone.
        if (page->hoveredPlot() == m_plotter->plot())
            page->setHoveredPlot(nullptr);
    }
    // Only a replica owns its record and root data; a page item's record is not deleted here.
    if (m_replica) {
        delete m_record->rootData;
        delete m_record;
    }
}

void RealTimeChartItem::scadaobj_update()
{
    if (!m_comm || !m_record)
        return;
    for (const ChartLineData &line : qAsConst(m_record->chartTags)) {
        // A line with tag id -1 is skipped.
        if (line.tagId == -1)
            continue;
        QVariant value;
        m_comm->bus_read_etiket_value(&value, static_cast<unsigned long>(line.tagId));
    }
}

void RealTimeChartItem::setIsReplica(bool replica)
{
    m_replica = replica;
    m_plotter->setIsReplica(replica);
}

void RealTimeChartItem::flipHorizontal(bool on)
{
    // The transform is rebuilt from both flags, so flipping one axis keeps the other as it is.
    setTransform(QTransform::fromScale(on ? -1 : 1, scadaItemVFlipped() ? -1 : 1));
    setScadaItemHFlipped(on);
}

void RealTimeChartItem::flipVertical(bool on)
{
    setTransform(QTransform::fromScale(scadaItemHFlipped() ? -1 : 1, on ? -1 : 1));
    setScadaItemVFlipped(on);
}

int RealTimeChartItem::styleOfTag(int tagId) const
{
    for (const ChartLineData &line : qAsConst(m_record->chartTags)) {
        // For a tag listed twice the first line wins; plotTrendData casts the result to
        // QCPGraph::LineStyle.
        if (line.tagId == tagId)
            return line.lineStyle + 1;
    }
    return 1;
}

QString RealTimeChartItem::colorOfTag(int tagId) const
{
    for (const ChartLineData &line : qAsConst(m_record->chartTags)) {
        if (line.tagId == tagId)
            return line.lineColor;
    }
    return QStringLiteral("#FF0000");
}

bool RealTimeChartItem::isDataInsideOfRange(double lower, double upper) const
{
    // True only when the whole asked span lies within the last reply's span, e.g. loaded [100,
    // 900] holds [200, 800] but not [50, 800].
    return lower >= m_loadedLower && upper <= m_loadedUpper;
}

QPair<QVector<double>, QVector<double>> RealTimeChartItem::logsToXY(const QList<TagLog> &logs)
{
    QVector<double> times;
    QVector<double> values;
    times.reserve(logs.size());
    values.reserve(logs.size());
    for (const TagLog &row : logs) {
        // Divided by 1000 to place milliseconds on the plot's seconds key axis.
        times.append(double(row.logtime / 1000));
        values.append(row.data_value);
    }
    return qMakePair(times, values);
}

// Asks for all sampled rows of the chart's tags between the two epoch-millisecond times;
// restarting the reply timer means only the latest request is timed.
void RealTimeChartItem::sendHistoryRequest(qint64 startMs, qint64 endMs)
{
    if (!m_comm)
        return;
    ReportQueryData query;
    query.contentType = CONTENT_TAGLOGS;
    query.reptypedef.repTip = REPORT_ALLDATASAMPLED;
    query.timeinterval.intervaltip = TINTERVAL_BETWEEN;
    query.timeinterval.startTime = startMs;
    query.timeinterval.endTime = endMs;
    query.tagfilter.ftip = TAGS_SELECTEDS;
    query.tagfilter.itemIdList = m_chartTags;
    query.datarange.ftip = DATA_NONE;
    query.reservedVal = -1;
    query.vtype = VIEW_LIST;
    m_comm->requestTrendData(m_requestNo, query);
    m_replyTimer.start();
}

void RealTimeChartItem::dropPendingSlot()
{
    if (!m_comm)
        return;
    QList<TrendReceiveSlot> &pending = m_comm->trendSlots;
    // Walks backwards so removeAt never skips the element after a removed one; every slot with
    // this number goes.
    for (int i = pending.size() - 1; i >= 0; --i) {
        if (pending.at(i).transNo == m_requestNo)
            pending.removeAt(i);
    }
}

void RealTimeChartItem::onReplyTimeout()
{
    qWarning().noquote() << QStringLiteral("Trend request %1 not answered in %2 ms")
                                .arg(m_requestNo)
                                .arg(m_replyTimer.interval());
    // Polling stops and the slot is dropped, so a late reply is never applied.
    m_pollTimer.stop();
    dropPendingSlot();
    m_plotter->plot()->stopAndHideAnimation();
    // live sampling goes on over what is drawn
    m_historyLoaded = true;
}

void RealTimeChartItem::onRangeChanged(double lower, double upper)
{
    // Stored even without a Comm, so sampling's follow check uses the current view.
    m_visibleLower = lower;
    m_visibleUpper = upper;
    if (!m_comm)
        return;
    // Example: loaded [0, 1000], visible [400, 700]: inside, but 1000 > 2 × 300, so a narrower
    // request goes out anyway.
    if (isDataInsideOfRange(lower, upper) && (m_loadedUpper - m_loadedLower) <= 2 * (upper - lower))
        return;
    m_plotter->plot()->showAndStartAnimation();
    qDebug() << "Request Trend";
    // Sampling pauses until the new reply is plotted, since that reply clears and rebuilds every
    // graph.
    m_historyLoaded = false;
    // the superseded request's answer would never be collected
    dropPendingSlot();
    m_requestNo = CoreApp::getRandomNumber();
    // The margin from the last reply (600 s by default) widens both sides: visible [1000, 1300]
    // asks for [400, 1900] s, passed as ms.
    sendHistoryRequest(PlotterWidget::secondsToMs(lower - m_historyMargin),
                       PlotterWidget::secondsToMs(upper + m_historyMargin));
    // Restarted because a timeout or the previous reply stopped it.
    m_pollTimer.start(1000);
}

void RealTimeChartItem::pollTrendData()
{
    if (!m_comm)
        return;
    QList<TrendReceiveSlot> &pending = m_comm->trendSlots;
    int found = -1;
    // Newest slots first; this request's slot still incomplete means wait for the next tick, and
    // no slot at all keeps polling.
    for (int i = pending.size() - 1; i >= 0; --i) {
        if (pending.at(i).transNo == m_requestNo) {
            if (!pending.at(i).complete)
                return;
            found = i;
            break;
        }
    }
    if (found < 0)
        return;
    m_pollTimer.stop();
    m_replyTimer.stop();
    m_historyLoaded = true;
    // Copied out before the slot is removed from the list.
    const QByteArray bytes = pending.at(found).data;
    pending.removeAt(found);
    MyQCPlotWidget *plot = m_plotter->plot();

    QString why;
    // On a parse failure the old graphs stay, and with history marked loaded, sampling continues
    // on them.
    if (!TrendReply::parse(bytes, m_replyLogs, &m_historyMargin, &why)) {
        qWarning().noquote() << QStringLiteral("Trend reply %1 dropped: %2").arg(m_requestNo).arg(why);
        plot->stopAndHideAnimation();
        return;
    }
    // plotTrendData refills m_plottedTags and m_graphs in step, so index i of each refers to the
    // same tag.
    m_plottedTags.clear();
    m_graphs.clear();
    m_plotter->clearPlots();
    m_plotter->resetMinMax();
    if (m_comm->core())
        m_plotter->setTchModel(m_comm->core()->getTagChannelItemModel());

    // the record's tags first, in its order, then any other tag the reply named
    QList<int> order;
    for (int id : qAsConst(m_chartTags)) {
        if (m_replyLogs.contains(id) && !order.contains(id))
            order.append(id);
    }
    // Example: record tags [7, 3] and reply keys {3, 9, 5} give order [3, 5, 9]; 7 has no rows and
    // is left out.
    QList<int> others = m_replyLogs.keys();
    std::sort(others.begin(), others.end());
    for (int id : qAsConst(others)) {
        if (!order.contains(id))
            order.append(id);
    }
    double lower = std::numeric_limits<double>::infinity();
    double upper = -std::numeric_limits<double>::infinity();
    for (int id : qAsConst(order)) {
        const QPair<double, double> span = plotTrendData(id, m_replyLogs.value(id));
        lower = qMin(lower, span.first);
        upper = qMax(upper, span.second);
    }
    // An empty reply keeps the previous loaded range rather than the infinities.
    if (!order.isEmpty()) {
        m_loadedLower = lower;
        m_loadedUpper = upper;
    }

    // Only the first reply sets both axes; later replies keep the operator's view.
    if (m_firstLoad) {
        m_plotter->setXaxisRange(m_loadedLower, m_loadedUpper);
        m_visibleLower = m_loadedLower;
        m_visibleUpper = m_loadedUpper;
        // Both limits 0 means no fixed value range; otherwise the record's limits are used as
        // given.
        if (m_record->upperLimit != 0 || m_record->lowerLimit != 0) {
            m_plotter->setYaxisRange(m_record->lowerLimit, m_record->upperLimit);
        } else {
            double low = m_plotter->getMinVal();
            double high = m_plotter->getMaxVal();
            if (std::isnan(low) || std::isnan(high))
                low = high = 0;
            // a flat line still gets a value axis around it
            if (high - low < 1e-9) {
                // Example: min and max both 5 give a value axis of [4, 6].
                low -= 1;
                high += 1;
            }
            m_plotter->setYaxisRange(low, high);
        }
        m_firstLoad = false;
    }
    m_plotter->queueReplot();
    plot->stopAndHideAnimation();
}

QPair<double, double> RealTimeChartItem::plotTrendData(int tagId, const QList<TagLog> &logs)
{
    // The block names the tag: its rows are that tag's, whatever they carry.
    QList<TagLog> rows = logs;
    for (TagLog &row : rows)
        row.tag_id = tagId;
    QCPGraph *graph = nullptr;
    const QPair<double, double> span = m_plotter->plotTrendData(
        tagId, rows, graph, QCPGraph::LineStyle(styleOfTag(tagId)), colorOfTag(tagId));
    // Appended in pairs so the tag and graph lists stay aligned.
    m_plottedTags.append(tagId);
    m_graphs.append(graph);
    return span;
}

bool RealTimeChartItem::sampleOf(int tagId, double *value)
{
    // Fails before any bus read with no Comm or an invalid tag id.
    if (!m_comm || !TagIdCheck::isValidTagId(tagId))
        return false;
    QVariant read;
    const unsigned int rx = m_comm->bus_read_etiket_value(&read, static_cast<unsigned long>(tagId));
    // Not yet received, or blanked for want of a read right: no value to draw.
    if (!m_comm->stateReceived(tagId) || rx == 0xFFFFFFFFu)
        return false;
    // A value that does not convert to a number returns false, though *value is still written.
    bool ok = false;
    *value = read.toDouble(&ok);
    return ok;
}

void RealTimeChartItem::addNewGraphData()
{
    // Nothing is appended before history is plotted or the reply timed out, so samples never land
    // on graphs about to be cleared.
    if (!m_historyLoaded)
        return;
    MyQCPlotWidget *plot = m_plotter->plot();
    QCPAxis *keyAxis = plot->xAxis;
    QCPAxis *valueAxis = plot->yAxis;
    bool replot = false;
    for (int i = 0; i < m_plottedTags.size() && i < m_graphs.size(); ++i) {
        QCPGraph *graph = m_graphs.at(i);
        double value = 0;
        if (!sampleOf(m_plottedTags.at(i), &value))
            continue;
        // Whole seconds, the same key unit as the history rows.
        const double t = double(m_clock() / 1000);
        const bool following = m_plotter->getFollowLastVal();
        // A changed window length sets a pending re-range; when not following, a sample past the
        // visible right edge is skipped unless a re-range is pending.
        if (m_plotter->showLatestSeconds() != m_knownLatestSeconds) {
            m_knownLatestSeconds = m_plotter->showLatestSeconds();
            m_reRangePending = true;
        } else if (!following && t > m_visibleUpper && !m_reRangePending) {
            continue;
        }

        PlotterWidget::appendSample(graph, t, value);

        // The plotter's rescale flags are one-shot: the first graph to take a sample consumes
        // them.
        if (m_plotter->getRescaleValAxis()) {
            graph->rescaleValueAxis(true);
            graph->rescaleKeyAxis(true);
            m_plotter->setRescaleValAxis(false);
        }
        if (m_plotter->getRescaleKeyAxis()) {
            graph->rescaleKeyAxis(true);
            m_plotter->setRescaleKeyAxis(false);
        }
        // While the mouse is held the sample is kept but the view is not moved, so a drag is not
        // undone.
        if (m_mouseHeld)
            continue;
        if (following) {
            if (m_reRangePending) {
                // A quarter second of room right of the newest sample.
                m_plotter->alignTimeAxisRight(t + 0.25, m_plotter->showLatestSeconds());
                m_reRangePending = false;
            }
            if (m_record->upperLimit != 0 || m_record->lowerLimit != 0) {
                valueAxis->setRange(m_record->lowerLimit, m_record->upperLimit);
            } else {
                const double span = valueAxis->range().size();
                // Puts the value at 90% of the height: span 10 and value 50 give [41, 51].
                valueAxis->setRange(value - 9 * span / 10, value + span / 10);
            }
            const double span = keyAxis->range().size();
            // Puts t at 99% of the width: span 100 and t 1000 give [901, 1001].
            keyAxis->setRange(t - 99 * span / 100, t + span / 100);
            m_visibleLower = keyAxis->range().lower;
            m_visibleUpper = keyAxis->range().upper;
        } else {
            // After a pause in following, the next followed sample realigns the axis to the window
            // length.
            m_reRangePending = true;
        }
        replot = true;
    }
    if (replot)
        m_plotter->queueReplot();
}

void RealTimeChartItem::onPlotEvent(QEvent *event)
{
    if (event->type() != QEvent::MouseMove)
        return;
    // Only a move with a button held counts as a user action for the plotter.
    if (static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
        m_plotter->onUserAction();
}

void RealTimeChartItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    // Leaving clears the page's hovered plot and starts the plotter's hide timer.
    if (auto *page = qobject_cast<ScadaScene *>(scene()))
        page->setHoveredPlot(m_plotter->plot());
    m_plotter->showDrawer();
    QGraphicsProxyWidget::hoverEnterEvent(event);
}

void RealTimeChartItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    if (auto *page = qobject_cast<ScadaScene *>(scene()))
        page->setHoveredPlot(nullptr);
    m_plotter->startHideTimer();
    QGraphicsProxyWidget::hoverLeaveEvent(event);
}

void RealTimeChartItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    qDebug() << "press mouse";
    // Pauses view movement in addNewGraphData until release.
    m_mouseHeld = true;
    QGraphicsProxyWidget::mousePressEvent(event);
}

void RealTimeChartItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    qDebug() << "release mouse";
    m_mouseHeld = false;
    QGraphicsProxyWidget::mouseReleaseEvent(event);
}

void RealTimeChartItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsProxyWidget::mouseMoveEvent(event);
}

void RealTimeChartItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Accepted and not passed to the proxy, so a double click ends here.
    event->accept();
}

void RealTimeChartItem::detachChart()
{
    // Record and root data are deep-copied, so the replica owns both and deletes them on
    // destruction; it sends its own history request over the same Comm.
    auto *copy = new RealTimeChartItemLoadData_t(*m_record);
    copy->rootData = new RootScadaData(*m_record->rootData);
    auto *dialog = new DetachDialog;
    auto *replica = new RealTimeChartItem(dialog->getWinScene(), copy, m_comm);
    replica->setIsReplica(true);
    dialog->setItem(replica);
}

} // namespace station
