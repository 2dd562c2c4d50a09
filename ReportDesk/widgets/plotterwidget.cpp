/*
 * Shows tag trends on a date-time chart and fetches their records either from a report engine, by
 * queued calls, or from a server in station mode. Each request takes a new transaction number, and
 * onTrendReady drops any answer that is not for the latest one. It then splits the records by tag
 * into one graph each, held in the parallel lists tagIds and tagGraphs. minVal, maxVal, dataLower
 * and dataUpper collect what was loaded, and viewLower and viewUpper what is shown; onRangeChanged
 * compares them to decide whether a pan or zoom needs a new request. Station mode adds sliding
 * drawers with settings, maximise and zoom buttons.
 */
#include "plotterwidget.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include "autodrawer.h"
#include "myqcplotwidget.h"
#include "plottermenu.h"
#include "reportengine.h"
#include "tagchannelitemmodel.h"

namespace {

// One chooser is shared by every PlotterWidget and created on first use. By default it is the
// standard save-file dialog; setSaveChooser swaps it, so printPlot can run with a chooser that
// opens no dialog.
PlotterWidget::SaveChooser &saveChooser()
{
    static PlotterWidget::SaveChooser chooser
        = [](QWidget *parent, const QString &caption, const QString &dir, const QString &filter) {
              return QFileDialog::getSaveFileName(parent, caption, dir, filter);
          };
    return chooser;
}

// NaN stands for no value: an unset minimum or maximum, and the placeholder point of a tag without
// records.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

void PlotterWidget::setSaveChooser(SaveChooser chooser)
{
    saveChooser() = std::move(chooser);
}

PlotterWidget::PlotterWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PlotterWidget"));
    resize(844, 538);
    setWindowTitle(tr("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    widget_plot = new MyQCPlotWidget(this);
    widget_plot->setObjectName(QStringLiteral("widget_plot"));
    grid->addWidget(widget_plot, 0, 0);
    // Registered so these types can pass through Q_ARG in queued invokeMethod calls and through
    // queued signals from the engine's thread.
    qRegisterMetaType<ReportQueryData>("ReportQueryData");
    qRegisterMetaType<QList<int>>("QList<int>");
    qRegisterMetaType<QList<TagLog>>("QList<TagLog>");

    widget_plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectPlottables | QCP::iSelectAxes
        | QCP::iSelectLegend);
    // Keys are seconds since the epoch, so both time axes show them as date over time, on two
    // lines.
    for (QCPAxis *axis : { widget_plot->xAxis, widget_plot->xAxis2 }) {
        QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
        ticker->setDateTimeFormat(QStringLiteral("dd.MM.yy \n hh:mm:ss"));
        axis->setTicker(ticker);
    }
    QFont tickFont = font();
    tickFont.setPointSize(8);
    widget_plot->xAxis->setTickLabelFont(tickFont);
    widget_plot->yAxis->setTickLabelFont(tickFont);
    widget_plot->xAxis->setLabel(tr("Date"));
    widget_plot->yAxis->setLabel(tr("Tag Value"));
    widget_plot->legend->setVisible(showLegend);
    // Pans and zooms reach onRangeChanged, which may fetch records for the new span.
    connect(widget_plot, &MyQCPlotWidget::requestRangeData, this, &PlotterWidget::onRangeChanged);
    // Single shot, so each start gives one hide; showDrawer stops it and cancels a pending hide.
    hideTimer.setSingleShot(true);
    connect(&hideTimer, &QTimer::timeout, this, &PlotterWidget::hideDrawer);
}

PlotterWidget::~PlotterWidget() = default;

// The drawers are built only while drawerTop is still null. Switching off just stops the density
// check and leaves the drawers in place.
void PlotterWidget::setStationMode(bool on)
{
    isStation = on;
    widget_plot->setStationMode(on);
    if (on && !drawerTop) {
        createDrawerButton();
        createZoomButton();
        connect(widget_plot, &QCustomPlot::beforeReplot, this, &PlotterWidget::fitScattersToDensity);
    } else if (!on && drawerTop) {
        disconnect(widget_plot, &QCustomPlot::beforeReplot, this, &PlotterWidget::fitScattersToDensity);
    }
}

// Drops the point discs on crowded graphs. room is a quarter of the axis rect's width in pixels,
// at least 1. Example: a width of 800 gives a room of 200, so a graph with 350 points in view
// loses its discs and one with 150 keeps them at size 6. The style is set only when the shape
// changes.
void PlotterWidget::fitScattersToDensity()
{
    const QCPRange view = widget_plot->xAxis->range();
    const int room = qMax(1, widget_plot->axisRect()->width() / 4);
    for (int i = 0; i < widget_plot->graphCount(); ++i) {
        QCPGraph *graph = widget_plot->graph(i);
        const QSharedPointer<QCPGraphDataContainer> data = graph->data();
        const int visible = int(data->findEnd(view.upper) - data->findBegin(view.lower));
        const auto shape = visible > room ? QCPScatterStyle::ssNone : QCPScatterStyle::ssDisc;
        if (graph->scatterStyle().shape() != shape)
            graph->setScatterStyle(QCPScatterStyle(shape, 6));
    }
}

namespace {

// Icon-only, raised only under the mouse, and owned by the drawer so it goes with it.
QToolButton *drawerButton(QWidget *drawer, const QString &icon)
{
    auto *button = new QToolButton(drawer);
    button->setIcon(QIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    return button;
}

} // namespace

void PlotterWidget::createDrawerButton()
{
    // The top drawer opens downward from the chart's top-left corner and holds the settings and
    // maximise buttons; a left margin of -1 leaves the style's default.
    drawerTop = new AutoDrawer(AutoDrawer::Downward, this);
    drawerTop->setObjectName(QStringLiteral("drawer_top"));
    auto *row = new QHBoxLayout(drawerTop);
    row->setSpacing(0);
    row->setContentsMargins(-1, 0, 29, 0);
    QToolButton *settings = drawerButton(drawerTop, QStringLiteral(":/images/downArrow.png"));
    settings->setObjectName(QStringLiteral("toolButton_settings"));
    connect(settings, &QToolButton::clicked, this, &PlotterWidget::onToolButton_settings_clicked);
    row->addWidget(settings);
    QToolButton *maximise = drawerButton(drawerTop, QStringLiteral(":/images/fullScreen.png"));
    maximise->setObjectName(QStringLiteral("toolButton_maximise"));
    connect(maximise, &QToolButton::clicked, this, &PlotterWidget::onToolButton_maximise_clicked);
    row->addWidget(maximise);
    drawerTop->move(0, 0);
}

void PlotterWidget::createZoomButton()
{
    // The side drawer opens rightward from the left edge, a third of the way down, and holds the
    // zoom buttons.
    drawerSide = new AutoDrawer(AutoDrawer::Rightward, this);
    drawerSide->setObjectName(QStringLiteral("drawer_zoom"));
    auto *column = new QVBoxLayout(drawerSide);
    column->setSpacing(0);
    column->setContentsMargins(-1, 0, 29, 0);
    QToolButton *in = drawerButton(drawerSide, QStringLiteral(":/images/zoom-in.png"));
    in->setObjectName(QStringLiteral("toolButton_zoomIn"));
    connect(in, &QToolButton::clicked, this, &PlotterWidget::onToolButton_zoomIn_clicked);
    column->addWidget(in);
    QToolButton *out = drawerButton(drawerSide, QStringLiteral(":/images/zoom_out.png"));
    out->setObjectName(QStringLiteral("toolButton_zoomOut"));
    connect(out, &QToolButton::clicked, this, &PlotterWidget::onToolButton_zoomOut_clicked);
    column->addWidget(out);
    drawerSide->move(0, height() / 3);
}

void PlotterWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // the zoom drawer stays a third down whatever size the chart gets
    if (drawerSide)
        drawerSide->move(0, height() / 3);
}

void PlotterWidget::showDrawer()
{
    // Either drawer may be null outside station mode, hence the checks.
    for (AutoDrawer *drawer : { drawerTop, drawerSide }) {
        if (drawer)
            drawer->open();
    }
    hideTimer.stop();
}

void PlotterWidget::hideDrawer()
{
    for (AutoDrawer *drawer : { drawerTop, drawerSide }) {
        if (drawer)
            drawer->close();
    }
}

// The menu lives on the stack: exec blocks until it closes, and the connections made here end with
// it. It opens at the chart's top-left corner, preset with the current span and legend state.
void PlotterWidget::onToolButton_settings_clicked()
{
    PlotterMenu menu;
    menu.setLatestSecond(showLastSeconds);
    menu.setShowLegend(showLegend);
    connect(&menu, &PlotterMenu::latestSecondChanged, this, &PlotterWidget::setShowLastSeconds);
    connect(&menu, &PlotterMenu::printClicked, this, &PlotterWidget::printPlot);
    // Stores the choice and applies it at once, replotting through the event queue.
    connect(&menu, &PlotterMenu::showLegendClicked, this, [this](bool show) {
        setShowLegend(show);
        widget_plot->legend->setVisible(show);
        widget_plot->replot(QCustomPlot::rpQueuedReplot);
    });
    connect(&menu, &PlotterMenu::rescaleClicked, this, [this] {
        // the value axis fits the plotted values now; a live chart keeps
        // fitting it on its next sample
        widget_plot->yAxis->rescale(true);
        rescaleValAxis = true;
        widget_plot->replot(QCustomPlot::rpQueuedReplot);
    });
    // onUserAction clears this flag and rescaleValAxis again.
    connect(&menu, &PlotterMenu::followClicked, this, [this] { followLastVal = true; });
    menu.move(mapToGlobal(QPoint(0, 0)));
    menu.exec();
}

void PlotterWidget::onToolButton_maximise_clicked()
{
    emit detachChart();
}

void PlotterWidget::onToolButton_zoomIn_clicked()
{
    widget_plot->zoomInXRange();
}

void PlotterWidget::onToolButton_zoomOut_clicked()
{
    widget_plot->zoomOutXRange();
}

// Keeps only the newest point of a flat stretch: if the last point has the same value or the same
// time, it is removed first. Example: data ends with (10, 5); adding (12, 5) leaves (12, 5) in its
// place, while adding (12, 6) keeps both.
void PlotterWidget::appendSample(QCPGraph *graph, double t, double value)
{
    QSharedPointer<QCPGraphDataContainer> data = graph->data();
    if (!data->isEmpty()) {
        const QCPGraphData last = *(data->constEnd() - 1);
        if (last.value == value || last.key == t)
            data->remove(last.key);
    }
    graph->addData(t, value);
}

void PlotterWidget::alignTimeAxisRight(double position, double size)
{
    // Right alignment puts the upper end at position and the lower end size before it; for
    // example, 1000 and 60 show 940 to 1000.
    widget_plot->xAxis->setRange(position, size, Qt::AlignRight);
}

void PlotterWidget::queueReplot()
{
    widget_plot->replot(QCustomPlot::rpQueuedReplot);
}

void PlotterWidget::resetMinMax()
{
    minVal = kNaN;
    maxVal = kNaN;
}

void PlotterWidget::setReportEngine(ReportEngine *engine)
{
    // Drops every connection from the old engine to this widget before taking the new one; a null
    // engine leaves none.
    if (reportEngine)
        disconnect(reportEngine, nullptr, this, nullptr);
    reportEngine = engine;
    // the records travel with the signal: the engine's thread may already be
    // filling its next result
    if (engine)
        connect(engine, &ReportEngine::trendDataReady, this, &PlotterWidget::onTrendReady);
}

void PlotterWidget::initPlot(const ReportQueryData &query)
{
    setActiveQuery(query);
    plotActiveQuery();
}

void PlotterWidget::clearPlots()
{
    // Forgets the tag-to-graph lists too, since clearGraphs deletes the graphs they point to;
    // per-tag line styles are kept.
    widget_plot->clearGraphs();
    tagIds.clear();
    tagGraphs.clear();
    widget_plot->replot();
}

void PlotterWidget::plotActiveQuery()
{
    // firstPlot makes the next answer fit the time axis to the loaded records.
    firstPlot = true;
    widget_plot->clearGraphs();
    tagIds.clear();
    tagGraphs.clear();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    TimeIntervalDef &ti = activeQuery.timeinterval;
    qint64 start = ti.startTime;
    qint64 end = ti.endTime;
    // Relative intervals are resolved against now, in milliseconds. Within the last 60000 ms at
    // now = 1000000 gives 940000 to 1000000. "More than" ends timeValue before now and starts a
    // fixed 30000000000 ms earlier. Other kinds keep their stored times.
    if (ti.intervaltip == TINTERVAL_WITHINLAST) {
        end = now;
        start = now - ti.timeValue;
    } else if (ti.intervaltip == TINTERVAL_MORETHAN) {
        end = now - ti.timeValue;
        start = end - 30000000000LL;
    }
    // Written back so the request carries absolute times.
    ti.startTime = start;
    ti.endTime = end;
    {
        // Blocked so this programmatic move emits no range change and starts no second request.
        const QSignalBlocker block(widget_plot->xAxis);
        // Integer division drops the milliseconds before the conversion; for example, 1999 ms
        // becomes 1 s.
        widget_plot->xAxis->setRange(double(start / 1000), double(end / 1000));
    }
    printd(QStringLiteral("plotActiveQuery"));
    viewLower = double(start / 1000);
    viewUpper = double(end / 1000);
    requestTrend();
}

void PlotterWidget::requestTrend()
{
    widget_plot->showAndStartAnimation();
    if (isStation) {
        // Every request takes a new number; onTrendReady accepts only an answer carrying the
        // latest one.
        ++lastTransNo;
        emit requestTrendDataFromServer(activeQuery, lastTransNo);
        return;
    }
    if (!reportEngine)
        return;
    ++lastTransNo;
    // With AutoConnection both calls are queued when the engine lives in another thread, and they
    // arrive in this order, so the query is set before the request runs.
    QMetaObject::invokeMethod(reportEngine, "setQueryData", Qt::AutoConnection, Q_ARG(ReportQueryData, activeQuery));
    QMetaObject::invokeMethod(reportEngine, "requestTrendData", Qt::AutoConnection, Q_ARG(qint64, lastTransNo),
        Q_ARG(ReportQueryData, activeQuery));
}

void PlotterWidget::onTrendReady(qint64 transNo, const QList<TagLog> &logs)
{
    if (transNo != lastTransNo)
        return; // an answer to an earlier request
    printd(QStringLiteral("onTrendReady"));
    // Blocked so the range changes below do not come back as onRangeChanged and start another
    // request.
    const QSignalBlocker blockX(widget_plot->xAxis);
    const QSignalBlocker blockY(widget_plot->yAxis);
    minVal = kNaN;
    maxVal = kNaN;
    // Start values that any real span replaces: lower shrinks from a large bound and upper grows
    // from 0.
    double lower = 999999999999.0;
    double upper = 0;
    const QList<int> ids = activeQuery.tagfilter.itemIdList;
    // the records split by tag in one pass, in the engine's time order
    QHash<int, int> slotOf;
    // Each tag id maps to its position in the filter, which also picks its colour. If an id
    // appears twice, the later position wins and the earlier slot stays empty.
    for (int i = 0; i < ids.size(); ++i)
        slotOf.insert(ids.at(i), i);
    QVector<QVector<QCPGraphData>> points(ids.size());
    // With no records at all, each tag gets one NaN point at the current second, so its graph and
    // legend entry exist without a line.
    if (logs.isEmpty()) {
        const double now = double(QDateTime::currentSecsSinceEpoch());
        for (int i = 0; i < ids.size(); ++i)
            points[i].append(QCPGraphData(now, kNaN));
    } else {
        for (const TagLog &l : logs) {
            const auto it = slotOf.constFind(l.tag_id);
            if (it != slotOf.constEnd())
                points[*it].append(QCPGraphData(double(l.logtime / 1000), l.data_value));
        }
    }
    // A tag with no records here gets empty points, so plotPoints returns NaN and the current
    // second, and only the upper end moves.
    for (int i = 0; i < ids.size(); ++i) {
        QCPGraph *graph = getGraphOfTag(ids.at(i));
        const QPair<double, double> span
            = plotPoints(ids.at(i), points.at(i), graph, QCPGraph::lsLine, paletteColor(i));
        if (!std::isnan(span.first))
            lower = qMin(lower, span.first);
        upper = qMax(upper, span.second);
    }
    // When no tag has a finite value, the value range becomes 0 to 0.
    if (std::isnan(minVal)) {
        minVal = 0;
        maxVal = 0;
    }
    // After a plain refresh the view the user had is put back; after a pan or zoom request the
    // axis stays where the user left it.
    if (!rangeRequestPending)
        widget_plot->xAxis->setRange(viewLower, viewUpper);
    rangeRequestPending = false;
    dataLower = lower;
    dataUpper = upper;
    // The first answer after plotActiveQuery fits the time axis to the loaded span and announces
    // that the plots are ready.
    if (firstPlot) {
        widget_plot->xAxis->setRange(lower, upper);
        firstPlot = false;
        emit plotsReady();
    }
    // Only the fixed and dynamic modes set the value axis; any other mode leaves it as it is.
    if (vxControlType == VALAXIS_FIXED)
        widget_plot->yAxis->setRange(valAxisLow, valAxisHigh);
    else if (vxControlType == VALAXIS_DYNAMIC)
        widget_plot->yAxis->setRange(minVal, maxVal);
    widget_plot->stopAndHideAnimation();
    widget_plot->replot();
}

// Times become whole seconds, matching the graphs' keys; records of other tags are skipped and the
// order is kept.
QPair<QList<double>, QList<double>> PlotterWidget::logsToXY(const QList<TagLog> &logs, int tagId)
{
    QList<double> x;
    QList<double> y;
    for (const TagLog &l : logs) {
        if (l.tag_id != tagId)
            continue;
        x.append(double(l.logtime / 1000));
        y.append(l.data_value);
    }
    return qMakePair(x, y);
}

// The one-tag form of the split in onTrendReady: an empty log list gives a NaN point at now, while
// a list without this tag gives no points.
QPair<double, double> PlotterWidget::plotTrendData(
    int tagId, const QList<TagLog> &logs, QCPGraph *&graph, QCPGraph::LineStyle style, const QString &color)
{
    QVector<QCPGraphData> points;
    if (logs.isEmpty()) {
        points.append(QCPGraphData(double(QDateTime::currentSecsSinceEpoch()), kNaN));
    } else {
        for (const TagLog &l : logs) {
            if (l.tag_id == tagId)
                points.append(QCPGraphData(double(l.logtime / 1000), l.data_value));
        }
    }
    return plotPoints(tagId, points, graph, style, color);
}

QPair<double, double> PlotterWidget::plotPoints(
    int tagId, const QVector<QCPGraphData> &points, QCPGraph *&graph, QCPGraph::LineStyle style, const QString &color)
{
    // Without a tag model, the tag part of the legend name is empty.
    const QString name = tchModel ? tchModel->getTagNameWithID(tagId) : QString();

    // the range starts at the first finite value; a tag without points adds nothing
    double minY = kNaN;
    double maxY = kNaN;
    // Example: values 3, NaN, 7 give a minY of 3 and a maxY of 7; all NaN leaves both NaN.
    for (const QCPGraphData &p : points) {
        const double v = p.value;
        if (!std::isfinite(v))
            continue;
        minY = std::isnan(minY) ? v : qMin(minY, v);
        maxY = std::isnan(maxY) ? v : qMax(maxY, v);
    }
    // graph is passed by reference: a null one is created here, with the given line style and 6 px
    // discs, and handed back to the caller.
    if (!graph) {
        graph = widget_plot->addGraph();
        graph->setLineStyle(style);
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 6));
    }
    graph->setName(tr("%1: %2").arg(getLegendName(), name));
    graph->setPen(QPen(QColor(color)));
    // the engine delivers in time order; the points are shared, not copied
    graph->data()->set(points, true);
    widget_plot->legend->setVisible(showLegend);
    if (!std::isnan(minY)) {
        // Widens the widget-wide range across tags; callers reset it to NaN before a new set of
        // graphs.
        minVal = std::isnan(minVal) ? minY : qMin(minVal, minY);
        maxVal = std::isnan(maxVal) ? maxY : qMax(maxVal, maxY);
    }
    // Registers the graph under its tag, so the next answer reuses it instead of adding another.
    setGraphOfTag(tagId, graph);
    // Empty points yield a NaN lower end, which onTrendReady skips, and the current second as the
    // upper end. Otherwise the result is the first and last keys, taken as the time span.
    if (points.isEmpty())
        return qMakePair(kNaN, double(QDateTime::currentSecsSinceEpoch()));
    return qMakePair(points.first().key, points.last().key);
}

QCPGraph *PlotterWidget::getGraphOfTag(int tagId) const
{
    // tagIds and tagGraphs are parallel lists searched linearly; an unknown tag gives null.
    const int i = tagIds.indexOf(tagId);
    return i < 0 ? nullptr : tagGraphs.at(i);
}

void PlotterWidget::setGraphOfTag(int tagId, QCPGraph *graph)
{
    // Adds a pair for a new tag or replaces the graph of a known one, keeping the two lists the
    // same length.
    const int i = tagIds.indexOf(tagId);
    if (i < 0) {
        tagIds.append(tagId);
        tagGraphs.append(graph);
    } else {
        tagGraphs[i] = graph;
    }
}

void PlotterWidget::setLineStyleOfTag(int tagId, QCPGraph::LineStyle style)
{
    // Line styles sit in their own parallel lists, which clearPlots and plotActiveQuery leave
    // untouched.
    const int i = styleTagIds.indexOf(tagId);
    if (i < 0) {
        styleTagIds.append(tagId);
        tagLineStyles.append(style);
    } else {
        tagLineStyles[i] = style;
    }
}

QCPGraph::LineStyle PlotterWidget::getLineStyleOfTag(int tagId) const
{
    const int i = styleTagIds.indexOf(tagId);
    return i < 0 ? QCPGraph::lsLine : tagLineStyles.at(i);
}

bool PlotterWidget::isDataInsideOfRange(double lower, double upper) const
{
    return lower >= dataLower && upper <= dataUpper;
}

void PlotterWidget::onRangeChanged(double lower, double upper)
{
    viewLower = lower;
    viewUpper = upper;
    // No fetch happens when the loaded span covers the view and is at most twice its width.
    // Example: with data from 0 to 100, a view of 40 to 80 (width 40) is skipped, while a view of
    // 45 to 55 (width 10) refetches, as does any view reaching past 0 or 100.
    if (isDataInsideOfRange(lower, upper) && (dataUpper - dataLower) <= 2 * (upper - lower))
        return;
    // Tells onTrendReady to leave the time axis where the user moved it.
    rangeRequestPending = true;
    printd(QStringLiteral("onRangeChanged:  %1, %2").arg(upper, 0, 'g', 6).arg(lower, 0, 'g', 6));
    activeQuery.timeinterval.startTime = secondsToMs(lower);
    activeQuery.timeinterval.endTime = secondsToMs(upper);
    requestTrend();
}

qint64 PlotterWidget::secondsToMs(double seconds)
{
    // 2^53 ms: beyond any date, and exact in a double
    const double limit = 9007199254740992.0;
    // NaN maps to 0; other values are clamped before the cast so they stay within qint64. For
    // example, 1.5 s gives 1500 ms.
    if (std::isnan(seconds))
        return 0;
    return qint64(qBound(-limit, seconds * 1000, limit));
}

QString PlotterWidget::paletteColor(int position)
{
    static const QColor palette[] = { QColor(255, 30, 30), QColor(41, 80, 255), QColor(211, 84, 0),
        QColor(QStringLiteral("#AFB42B")), QColor(39, 174, 96), QColor(52, 73, 94), QColor(255, 0, 255),
        QColor(127, 140, 141), QColor(231, 76, 60), QColor(64, 64, 255) };
    // Cycles ten colours; the second modulo folds negatives back in, so -1 gives 9 and 12 gives 2.
    return palette[((position % 10) + 10) % 10].name();
}

QString PlotterWidget::getLegendName() const
{
    // Only the period-statistic report types combine two parts; for example, period 2 with
    // averages gives "Hourly averages for ". Every other type is just "Logs for ", and an unlisted
    // period leaves only the statistic part.
    const ReportType rep = activeQuery.reptypedef.repTip;
    QString what;
    switch (rep) {
    case REPORT_STATS_AVG_ON_PERIOD:
        what = tr("averages for ");
        break;
    case REPORT_STATS_SUM_ON_PERIOD:
        what = tr("sums for ");
        break;
    case REPORT_STATS_MAX_ON_PERIOD:
        what = tr("maximums for ");
        break;
    case REPORT_STATS_MIN_ON_PERIOD:
        what = tr("minimums for ");
        break;
    case REPORT_STATS_MEDIAN_ON_PERIOD:
        what = tr("medians for ");
        break;
    case REPORT_STATS_DIFF_ON_PERIOD:
        what = tr("changes for ");
        break;
    default:
        return tr("Logs for ");
    }
    QString period;
    switch (int(activeQuery.reptypedef.periodTip)) {
    case 0:
        period = tr("Logs for ");
        break;
    case 1:
        period = tr("M\u0131nute ");
        break;
    case 2:
        period = tr("Hourly ");
        break;
    case 3:
        period = tr("Dailly ");
        break;
    case 4:
        period = tr("Weekly ");
        break;
    case 5:
        period = tr("Monthly ");
        break;
    case 6:
        period = tr("Yearly ");
        break;
    default:
        break;
    }
    return period + what;
}

void PlotterWidget::setVxControlType(ValAxisControl type)
{
    vxControlType = type;
    // Applies the new mode at once; other modes keep the current value range.
    if (type == VALAXIS_FIXED) {
        widget_plot->yAxis->setRange(valAxisLow, valAxisHigh);
        widget_plot->replot();
    } else if (type == VALAXIS_DYNAMIC) {
        widget_plot->yAxis->setRange(minVal, maxVal);
        widget_plot->replot();
    }
}

void PlotterWidget::setValueAxisLimits(int low, int high)
{
    // Stored only: the limits apply on the next setVxControlType(VALAXIS_FIXED) or on the next
    // answer in fixed mode.
    valAxisLow = low;
    valAxisHigh = high;
}

void PlotterWidget::onUserAction()
{
    // Clears both flags that the settings menu sets.
    followLastVal = false;
    rescaleValAxis = false;
}

void PlotterWidget::setXaxisRange(double lower, double upper)
{
    widget_plot->xAxis->setRange(lower, upper);
}

void PlotterWidget::setYaxisRange(double lower, double upper)
{
    widget_plot->yAxis->setRange(lower, upper);
}

void PlotterWidget::setBgColor(const QString &color)
{
    // The same colour fills the whole widget and the axis rectangle.
    bgColor = color;
    const QBrush brush{ QColor(color) };
    widget_plot->setBackground(brush);
    widget_plot->axisRect()->setBackground(brush);
}

void PlotterWidget::setTxtColor(const QString &color)
{
    txtColor = color;
    const QColor c(color);
    // Only the bottom and left axes are recoloured.
    for (QCPAxis *axis : { widget_plot->xAxis, widget_plot->yAxis }) {
        axis->setBasePen(QPen(c));
        axis->setTickPen(QPen(c));
        axis->setSubTickPen(QPen(c));
        axis->setLabelColor(c);
        axis->setTickLabelColor(c);
    }
}

void PlotterWidget::printPlot()
{
    // Proposes chart.png in the home directory; an empty name means the chooser was cancelled.
    const QString file = saveChooser()(this, tr("Save Chart"), QDir::homePath() + QDir::separator() + "chart.png",
        tr("Images (*.png *.jpg *.bmp *.pdf)"));
    if (file.isEmpty())
        return;
    // the suffix decides, whatever its case; anything else is PNG
    const QString suffix = QFileInfo(file).suffix().toLower();
    // Saved at the chart's current size in pixels with a scale of 1; for example, "Chart.JPG" is
    // saved as JPEG and "chart.gif" as PNG.
    const int w = widget_plot->width();
    const int h = widget_plot->height();
    if (suffix == QLatin1String("jpg"))
        widget_plot->saveJpg(file, w, h, 1.0);
    else if (suffix == QLatin1String("bmp"))
        widget_plot->saveBmp(file, w, h, 1.0);
    else if (suffix == QLatin1String("pdf"))
        widget_plot->savePdf(file, w, h, QCP::epAllowCosmetic);
    else
        widget_plot->savePng(file, w, h, 1.0);
}

void PlotterWidget::printd(const QString &text) const
{
    // Prefixes the text with the current time, as in "[14:05:09] onTrendReady". The format keeps
    // %1 as literal text, which arg then fills.
    qDebug().noquote() << QDateTime::currentDateTime().toString(QStringLiteral("[hh:mm:ss] %1")).arg(text);
}
