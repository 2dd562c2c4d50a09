#ifndef MYQCPLOTWIDGET_H
#define MYQCPLOTWIDGET_H

#include <QTimer>
#include <qcustomplot.h>

#include "tsbackgroundanimation.h"

// The trend plot: a busy animation over the chart, a range request sent once
// the user pauses panning or zooming, and a tool tip with the value under
// the cursor.
class MyQCPlotWidget : public QCustomPlot, public TsBackgroundAnimation {
    Q_OBJECT

public:
    explicit MyQCPlotWidget(QWidget *parent = nullptr);

    // 12.5 -> "12.5", 7.0 -> "7": ten decimals at most, no trailing zeros.
    static QString valueText(double value);
    // The tool-tip text at a plot position, empty when no graph is there.
    QString toolTipAt(const QPoint &pos) const;
    // The station's plot asks for data only after drags and wheel turns, not
    // on every change of the time axis (a live chart moves it every second).
    void setStationMode(bool on);
    // Halve or double the time range around its middle; the data for the new
    // range is asked for as after a wheel turn.
    void zoomInXRange();
    void zoomOutXRange();
    const QTimer *rangeRequestTimer() const { return &rangeTimer; }
    void setRangeRequestInterval(int ms) { rangeInterval = ms; }

signals:
    void plotEvent(QEvent *event);
    void requestRangeData(double lower, double upper);

public slots:
    void onRangeChanged(const QCPRange &newRange, const QCPRange &oldRange);
    void onRequestRangeData();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void scaleXRange(double factor);

    QTimer rangeTimer;
    QMetaObject::Connection axisConnection;
    int rangeInterval = 1000;
};

#endif
