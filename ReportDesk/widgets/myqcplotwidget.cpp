/*
 * Extends the plot with lazy data loading, wheel zoom per axis and hover tooltips. A drag, a wheel
 * zoom or a zoom call restarts the single-shot rangeTimer. Only when the timer fires does
 * requestRangeData go out with the visible range, so a burst of moves asks once. Tooltips find the
 * topmost graph under the pointer and show its point at or after that time.
 */
#include "myqcplotwidget.h"

#include <QDateTime>
#include <QHelpEvent>
#include <QToolTip>

MyQCPlotWidget::MyQCPlotWidget(QWidget *parent)
    : QCustomPlot(parent)
    , TsBackgroundAnimation(this)
{
    rangeTimer.setSingleShot(true);
    connect(&rangeTimer, &QTimer::timeout, this, &MyQCPlotWidget::onRequestRangeData);
    setStationMode(false);
    setAnimation(QStringLiteral(":/images/preload.gif"));
    stopAndHideAnimation();
}

void MyQCPlotWidget::setStationMode(bool on)
{
    // The old connection is always dropped first. Turning station mode on therefore leaves range
    // changes unwatched, and repeated calls never connect twice.
    disconnect(axisConnection);
    if (!on)
        axisConnection = connect(xAxis, QOverload<const QCPRange &, const QCPRange &>::of(&QCPAxis::rangeChanged),
            this, &MyQCPlotWidget::onRangeChanged);
}

void MyQCPlotWidget::scaleXRange(double factor)
{
    // Zooms about the centre. Example: 100..200 at factor 0.5 becomes 125..175, and at 2.0 becomes
    // 50..250.
    xAxis->scaleRange(factor, xAxis->range().center());
    replot(rpQueuedReplot);
    rangeTimer.start(rangeInterval);
}

void MyQCPlotWidget::zoomInXRange()
{
    scaleXRange(0.5);
}

void MyQCPlotWidget::zoomOutXRange()
{
    scaleXRange(2.0);
}

void MyQCPlotWidget::onRangeChanged(const QCPRange &, const QCPRange &)
{
    // An empty plot asks for no data. This path waits a fixed 500 ms rather than rangeInterval.
    if (graphCount() > 0)
        rangeTimer.start(500);
}

void MyQCPlotWidget::onRequestRangeData()
{
    emit requestRangeData(xAxis->range().lower, xAxis->range().upper);
}

void MyQCPlotWidget::mousePressEvent(QMouseEvent *event)
{
    QCustomPlot::mousePressEvent(event);
    event->accept();
}

void MyQCPlotWidget::mouseMoveEvent(QMouseEvent *event)
{
    QCustomPlot::mouseMoveEvent(event);
    emit plotEvent(event);
    event->accept();
    // Only a drag moves the range, so plain hovering does not restart the timer.
    if (event->buttons() != Qt::NoButton)
        rangeTimer.start(rangeInterval);
}

void MyQCPlotWidget::wheelEvent(QWheelEvent *event)
{
    // the wheel zooms the time axis, with Shift the value axis
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    axisRect()->setRangeZoom(shift ? Qt::Vertical : Qt::Horizontal);
    QCustomPlot::wheelEvent(event);
    emit plotEvent(event);
    event->accept();
    // Shift zooms the values, which needs no new data. Time spans of 150 or less ask for nothing.
    if (xAxis->range().size() > 150 && !shift)
        rangeTimer.start(rangeInterval);
}

void MyQCPlotWidget::paintEvent(QPaintEvent *event)
{
    QCustomPlot::paintEvent(event);
    // Painted after the plot, so the animation lies over the curves.
    paintAnimation(event);
}

QString MyQCPlotWidget::valueText(double value)
{
    // Example: 2.5 prints as "2.5000000000" and is trimmed to "2.5"; 3.0 ends as "3".
    QString text = QString::number(value, 'f', 10);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QString MyQCPlotWidget::toolTipAt(const QPoint &pos) const
{
    QCPGraph *hit = nullptr;
    // Graphs are searched from the last one down, so the graph drawn on top wins. A graph counts
    // as hit when its distance from the pointer is under the selection tolerance.
    for (int i = graphCount() - 1; i >= 0 && !hit; --i) {
        QCPGraph *g = graph(i);
        if (!g->selectable() || !g->keyAxis() || !g->keyAxis()->axisRect()->rect().contains(pos))
            continue;
        const double d = g->selectTest(pos, false);
        if (d >= 0 && d < selectionTolerance())
            hit = g;
    }
    if (!hit || hit->data()->isEmpty())
        return QString();
    // The pointer's time is cut to whole seconds, and findBegin(t, false) returns the first point
    // at or after it.
    const double t = std::trunc(xAxis->pixelToCoord(pos.x()));
    auto it = hit->data()->findBegin(t, false);
    if (it == hit->data()->constEnd())
        it = hit->data()->constEnd() - 1; // after the last point: the last point
    // The key is read as seconds since the epoch and shown in the widget's locale.
    const QString when = locale().toString(
        QDateTime::fromSecsSinceEpoch(qint64(it->key)), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    return tr("<table style=\"height: 40px;\" width=\"150\"><tbody><tr><td><strong><span style=\"font-size: "
              "11px; color: #4a4a4a;\">%1</span></strong></td></tr><tr><td><span style=\"background-color: "
              "#ccff90; color: #000; display: inline-block; font-weight: bold;\">Value&nbsp;</span> "
              "<strong>&nbsp; <span style=\"font-weight: bold;\">%2</span></strong></td></tr></tbody></table>")
        .arg(when, valueText(it->value));
}

bool MyQCPlotWidget::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QCustomPlot::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QString text = toolTipAt(help->pos());
    // With no hit, any open tip is closed. True is returned in both cases, so the base plot never
    // handles tooltip events.
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), text, this);
    QToolTip::setPalette(QPalette(Qt::black));
    return true;
}
