#ifndef PLOTTERWIDGET_H
#define PLOTTERWIDGET_H

#include <QList>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <qcustomplot.h>

#include "reportquerydata.h"
#include "tagdefinitions.h"

class AutoDrawer;
class MyQCPlotWidget;
class ReportEngine;
class TagChannelItemModel;

enum ValAxisControl : int { VALAXIS_FIXED = 0, VALAXIS_DYNAMIC = 1, VALAXIS_USER = 2 };
using PlotBehaviour = int;

// The trend chart of a tag report: one line per tag, fetched from the report
// engine in its own thread and fetched again when the user pans or zooms out
// of the span it holds.
class PlotterWidget : public QWidget {
    Q_OBJECT

public:
    explicit PlotterWidget(QWidget *parent = nullptr);
    ~PlotterWidget() override;

    // The save chooser (parent, caption, folder, filter) -> path or "" when
    // cancelled; QFileDialog unless replaced.
    using SaveChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    static void setSaveChooser(SaveChooser chooser);

    void setReportEngine(ReportEngine *engine);
    void setTchModel(TagChannelItemModel *model) { tchModel = model; }
    void initPlot(const ReportQueryData &query);
    void setActiveQuery(const ReportQueryData &query) { activeQuery = query; }
    ReportQueryData getActiveQuery() const { return activeQuery; }
    void plotActiveQuery();
    void setVxControlType(ValAxisControl type);
    ValAxisControl getVxControlType() const { return vxControlType; }
    void setValueAxisLimits(int low, int high);
    QPair<QList<int>, QList<QCPGraph *>> getTagGraph() const { return qMakePair(tagIds, tagGraphs); }
    void printPlot();
    MyQCPlotWidget *plot() const { return widget_plot; }

    void setBgColor(const QString &color);
    QString getBgColor() const { return bgColor; }
    void setTxtColor(const QString &color);
    QString getTxtColor() const { return txtColor; }
    void setShowLegend(bool show) { showLegend = show; }
    bool getShowLegend() const { return showLegend; }
    void setFollowLastVal(bool on) { followLastVal = on; }
    bool getFollowLastVal() const { return followLastVal; }
    void setRescaleValAxis(bool on) { rescaleValAxis = on; }
    bool getRescaleValAxis() const { return rescaleValAxis; }
    void setRescaleKeyAxis(bool on) { rescaleKeyAxis = on; }
    bool getRescaleKeyAxis() const { return rescaleKeyAxis; }
    int getShowLastSeconds() const { return showLastSeconds; }
    int showLatestSeconds() const { return showLastSeconds; }
    void onUserAction();
    void setXaxisRange(double lower, double upper);
    void setYaxisRange(double lower, double upper);
    void startHideTimer() { hideTimer.start(drawerHideInterval); }
    void setDrawerHideInterval(int ms) { drawerHideInterval = ms; }
    const QTimer *drawerHideTimer() const { return &hideTimer; }
    // The station's plotter: drawers over the plot, and trend requests go
    // out through requestTrendDataFromServer (its engine answers through
    // onTrendReady under lastTransNumber()) instead of to a local engine.
    void setStationMode(bool on);
    bool stationMode() const { return isStation; }
    AutoDrawer *topDrawer() const { return drawerTop; }
    AutoDrawer *sideDrawer() const { return drawerSide; }
    qint64 lastTransNumber() const { return lastTransNo; }
    // A live value at time t (seconds) on a tag's graph: a run of equal
    // values keeps only its newest point, and a second value within one
    // second replaces the first.
    static void appendSample(QCPGraph *graph, double t, double value);
    // The time axis ends at position and spans size seconds.
    void alignTimeAxisRight(double position, double size);
    // Station mode, before every replot: a graph shows its point discs only
    // while its visible points stand at least 4 px apart; denser ones (a
    // live chart after hours) draw the plain line, which costs a fraction.
    void fitScattersToDensity();
    // A replot at the next pass of the event loop, however often asked.
    void queueReplot();
    // Before a chart redraws its graphs itself: the plotted minimum and
    // maximum start again from nothing (0 and 0 when no value comes).
    void resetMinMax();
    void setIsReplica(bool replica) { isReplica = replica; }
    bool getIsReplica() const { return isReplica; }
    void setBehave(PlotBehaviour b) { behave = b; }
    PlotBehaviour getBehave() const { return behave; }
    double getMinVal() const { return minVal; }
    double getMaxVal() const { return maxVal; }
    QCPGraph *getGraphOfTag(int tagId) const;
    void setLineStyleOfTag(int tagId, QCPGraph::LineStyle style);
    QCPGraph::LineStyle getLineStyleOfTag(int tagId) const;
    void clearPlots();

    QPair<double, double> plotTrendData(
        int tagId, const QList<TagLog> &logs, QCPGraph *&graph, QCPGraph::LineStyle style, const QString &color);
    static QPair<QList<double>, QList<double>> logsToXY(const QList<TagLog> &logs, int tagId);
    bool isDataInsideOfRange(double lower, double upper) const;
    QString getLegendName() const;
    // The colour of the tag at a position of the query's tag list.
    static QString paletteColor(int position);
    // A time axis bound (seconds) as request milliseconds, truncated; an axis
    // zoomed out to absurd spans is held within what a time can be.
    static qint64 secondsToMs(double seconds);
    void printd(const QString &text) const;

signals:
    void detachChart();
    // transNo: the number the answer must come back under (onTrendReady)
    void requestTrendDataFromServer(ReportQueryData query, qint64 transNo);
    void plotsReady();

public slots:
    void onRangeChanged(double lower, double upper);
    // The records of one trend request; deliveries for an earlier request
    // than the last one sent are dropped.
    void onTrendReady(qint64 transNo, const QList<TagLog> &logs);
    void setShowLastSeconds(int seconds) { showLastSeconds = seconds; }
    void requestTrend();
    void showDrawer();
    void hideDrawer();
    void onToolButton_settings_clicked();
    void onToolButton_maximise_clicked();
    void onToolButton_zoomIn_clicked();
    void onToolButton_zoomOut_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void createDrawerButton();
    void createZoomButton();
    void setGraphOfTag(int tagId, QCPGraph *graph);
    QPair<double, double> plotPoints(int tagId, const QVector<QCPGraphData> &points, QCPGraph *&graph,
        QCPGraph::LineStyle style, const QString &color);

    MyQCPlotWidget *widget_plot;
    QString bgColor;
    QString txtColor;
    bool showLegend = true;
    bool followLastVal = false;
    bool rescaleValAxis = false;
    bool rescaleKeyAxis = false;
    int showLastSeconds = 3600;
    ValAxisControl vxControlType = VALAXIS_DYNAMIC;
    QTimer hideTimer;
    QPointer<ReportEngine> reportEngine;
    double minVal = 0;
    double maxVal = 0;
    TagChannelItemModel *tchModel = nullptr;
    bool firstPlot = true;
    double dataLower = 0;
    double dataUpper = 0;
    double viewLower = 0;
    double viewUpper = 0;
    bool rangeRequestPending = false;
    ReportQueryData activeQuery;
    int valAxisHigh = 120;
    int valAxisLow = -20;
    bool isReplica = false;
    QList<int> tagIds;
    QList<QCPGraph *> tagGraphs;
    QList<int> styleTagIds;
    QList<QCPGraph::LineStyle> tagLineStyles;
    PlotBehaviour behave = 2;
    qint64 lastTransNo = 0;
    bool isStation = false;
    int drawerHideInterval = 3000;
    AutoDrawer *drawerTop = nullptr;
    AutoDrawer *drawerSide = nullptr;
};

#endif
