#ifndef STATION_REALTIMECHARTITEM_H
#define STATION_REALTIMECHARTITEM_H

#include "comm.h"
#include "rootitem.h"
#include "tagdefinitions.h"

#include <QGraphicsProxyWidget>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>

class PlotterWidget;
class QCPGraph;
struct ReportQueryData;

namespace station {

class ScadaScene;

// A live trend chart on a page: loads its tags' recent history from the
// server, appends their current values from the tag table once a second,
// asks again when the operator pans or zooms out of what it holds, and can
// be detached into a window of its own with an independent copy.
class RealTimeChartItem : public QGraphicsProxyWidget, public RootItem
{
    Q_OBJECT
public:
    enum { Type = QGraphicsItem::UserType + 7 };
    static constexpr double DefaultHistoryMargin = 600; // seconds

    RealTimeChartItem(ScadaScene *scene, RealTimeChartItemLoadData_t *record, Comm *comm);
    ~RealTimeChartItem() override;

    int type() const override { return Type; }
    RealTimeChartItemLoadData_t *data() const { return m_record; }
    void setdata(RealTimeChartItemLoadData_t *record) { m_record = record; }
    RealTimeChartItemLoadData_t *loadData() const { return m_record; }
    Comm *comm() const { return m_comm; }
    PlotterWidget *plotter() const { return m_plotter; }

    void scadaobj_update();
    // A detached copy owns its load record (and its placement record).
    void setIsReplica(bool replica);
    bool isReplica() const { return m_replica; }
    void flipHorizontal(bool on);
    void flipVertical(bool on);

    // The record's line style + 1 (a plain line for none), and its colour
    // ("#FF0000" for none), of a tag.
    int styleOfTag(int tagId) const;
    QString colorOfTag(int tagId) const;
    bool isDataInsideOfRange(double lower, double upper) const;
    static QPair<QVector<double>, QVector<double>> logsToXY(const QList<TagLog> &logs);

    // What tests and the page look at.
    qint64 requestNumber() const { return m_requestNo; }
    bool historyLoaded() const { return m_historyLoaded; }
    double historyMargin() const { return m_historyMargin; }
    QPair<double, double> loadedRange() const { return qMakePair(m_loadedLower, m_loadedUpper); }
    QPair<double, double> visibleRange() const { return qMakePair(m_visibleLower, m_visibleUpper); }
    QList<int> plottedTags() const { return m_plottedTags; }
    QList<QCPGraph *> graphs() const { return m_graphs; }
    const QHash<int, QList<TagLog>> &replyLogs() const { return m_replyLogs; }
    // Intervals are the timers' own; the reply timer's starts as the station
    // setting Remote/TrendReplyTimeout.
    QTimer *pollTimer() { return &m_pollTimer; }
    QTimer *sampleTimer() { return &m_sampleTimer; }
    QTimer *replyTimer() { return &m_replyTimer; }
    // Milliseconds since the epoch; the system clock unless replaced.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

public slots:
    void pollTrendData();
    void addNewGraphData();
    void onRangeChanged(double lower, double upper);
    void onPlotEvent(QEvent *event);
    void detachChart();
    void onClicked() {}

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void sendHistoryRequest(qint64 startMs, qint64 endMs);
    void dropPendingSlot();
    void onReplyTimeout();
    QPair<double, double> plotTrendData(int tagId, const QList<TagLog> &logs);
    bool sampleOf(int tagId, double *value);

    RealTimeChartItemLoadData_t *m_record;
    QPointer<Comm> m_comm; // the station's; a detached window may outlive it
    PlotterWidget *m_plotter = nullptr; // embedded: the proxy owns it
    qint64 m_requestNo = 0;
    bool m_historyLoaded = false;
    bool m_firstLoad = true;
    bool m_mouseHeld = false;
    double m_historyMargin = DefaultHistoryMargin;
    QTimer m_pollTimer;
    QTimer m_sampleTimer;
    QTimer m_replyTimer;
    QList<int> m_plottedTags;
    QList<QCPGraph *> m_graphs; // owned by the plot
    QHash<int, QList<TagLog>> m_replyLogs;
    bool m_reRangePending = true;
    int m_knownLatestSeconds = 0;
    double m_loadedLower = 0;
    double m_loadedUpper = 0;
    double m_visibleLower = 0;
    double m_visibleUpper = 0;
    bool m_replica = false;
    QList<int> m_chartTags;
    std::function<qint64()> m_clock;
};

} // namespace station

#endif
