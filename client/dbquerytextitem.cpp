/*
 * Each database value text asks the server for its value when created and then on a repeating
 * timer. Replies are matched by a random transaction number drawn once per item. Each reply, and
 * an initial value of 0, becomes the label text and triggers a repaint. Painting fills an optional
 * background and draws the label as rich text in the record's style sheet, while flips mirror the
 * item about its centre. The record is read on every request and paint.
 */
#include "dbquerytextitem.h"

#include "comm.h"
#include "coreapp.h"
#include "labelformat.h"
#include "queryvaluerequest.h"

#include <QDateTime>
#include <QDebug>
#include <QPainter>
#include <QStaticText>

#include <cmath>
#include <limits>

namespace station {

namespace {

// Shared by all items; only timers started after a change use the new value.
int g_minuteMs = 60000;

} // namespace

void DbQueryTextItem::setMinuteMs(int ms)
{
    // Clamped to at least 1 ms so no setting can give a zero timer interval.
    g_minuteMs = qMax(1, ms);
}

DbQueryTextItem::DbQueryTextItem(ScadaScene *, DbQueryTextItemLoadData_t *record, Comm *comm)
    : RootItem(record->rootData)
    , m_record(record)
    , m_comm(comm)
{
    setScadaItemType(ITEM_DBQTEXT);
    setZValue(scadaItemZVal());
    setGeometry(QRectF(0, 0, qMax(1, scadaItemW()), qMax(1, scadaItemH())));
    // Whole degrees here: the editor writes degrees for database texts.
    setRotation(correctAngle(scadaItemRotation()));
    applyFlips();

    // The label for value 0 is shown until the first reply arrives.
    scadaobj_update(0);
    // Replies on widgetValueUpdate reach every item; this number picks out the ones meant for this
    // item.
    m_transNo = CoreApp::getRandomNumber();
    connect(&m_timer, &QTimer::timeout, this, &DbQueryTextItem::requestValue);
    if (m_comm)
        connect(m_comm, &Comm::widgetValueUpdate, this, &DbQueryTextItem::responseValue);

    int minutes = record->updateInterval;
    if (minutes <= 0) {
        // A zero interval would ask the server on every pass of the event loop.
        static bool logged = false;
        if (!logged) {
            logged = true;
            qWarning() << "Database value text: update interval" << minutes << "min, using 1 min";
        }
        minutes = 1;
    }
    // Example: 5 minutes × 60000 = 300000 ms. The product is taken in 64 bits and capped at
    // INT_MAX so a huge interval cannot wrap negative.
    m_timer.start(int(qMin<qint64>(qint64(minutes) * g_minuteMs, std::numeric_limits<int>::max())));
    // The first request goes out now rather than after a full interval.
    requestValue();
}

DbQueryTextItem::~DbQueryTextItem()
{
    if (m_comm)
        disconnect(m_comm, &Comm::widgetValueUpdate, this, &DbQueryTextItem::responseValue);
}

void DbQueryTextItem::requestValue()
{
    if (!m_comm)
        return;
    pQueryValueRequest_t request;
    request.reportType = quint8(m_record->reportType);
    request.reportUnit = quint8(m_record->reportUnit);
    request.timeFactor = m_record->timeFactor;
    request.reportTag = m_record->reportTag;
    // Counts every request sent, answered or not.
    ++m_requests;
    m_comm->onWidgetRequestValue(m_transNo, request);
}

void DbQueryTextItem::responseValue(qint64 transaction, double value)
{
    if (transaction == m_transNo)
        scadaobj_update(value);
}

QString DbQueryTextItem::labelFor(const QString &labelText, double value)
{
    const QString marker = QStringLiteral("%dt(");
    const int start = labelText.indexOf(marker);
    if (start < 0)
        return LabelFormat::apply(labelText, value);
    const int from = start + marker.size();
    const int close = labelText.indexOf(QLatin1Char(')'));
    // Example: "Last %dt(hh:mm)" gives format "hh:mm", and only the formatted time is returned. If
    // the first ')' is missing or comes before the marker, the format runs to the end of the text.
    const QString format = close < from ? labelText.mid(from) : labelText.mid(from, close - from);
    // The value is in milliseconds, e.g. 1700000000000 becomes 1.7e9 s; a non-finite, zero or
    // negative value gives the epoch.
    const double seconds = value / 1000.0;
    // fromTime_t takes an unsigned 32-bit count: keep the value inside it.
    const uint secs = std::isfinite(seconds) && seconds > 0 ? uint(qMin(seconds, 4294967295.0)) : 0u;
    return QDateTime::fromTime_t(secs).toString(format);
}

void DbQueryTextItem::scadaobj_update(double curVal)
{
    m_text = labelFor(m_record->labelText, curVal);
    update();
}

QRectF DbQueryTextItem::boundingRect() const
{
    return QRectF(0, 0, scadaItemW(), scadaItemH());
}

void DbQueryTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // A colour of "-1" means no background fill.
    if (m_record->bgColor != QLatin1String("-1"))
        painter->fillRect(boundingRect(), QColor(m_record->bgColor));
    painter->setPen(QColor(m_record->txtColor));
    QStaticText text(QStringLiteral("<p style=\"%1\">%2</p>").arg(m_record->labelStyleSheet, m_text));
    text.setTextFormat(Qt::RichText);
    text.setTextWidth(scadaItemW());
    // lofx/lofy offset the text inside the item.
    painter->drawStaticText(QPointF(m_record->lofx, m_record->lofy), text);
}

void DbQueryTextItem::applyFlips()
{
    // The transform moves to the centre, scales by -1 and moves back, so a flipped item keeps its
    // place. With width 100, x=10 maps to 90.
    const qreal cx = scadaItemW() / 2.0;
    const qreal cy = scadaItemH() / 2.0;
    setTransform(QTransform()
                     .translate(cx, cy)
                     .scale(scadaItemHFlipped() ? -1 : 1, scadaItemVFlipped() ? -1 : 1)
                     .translate(-cx, -cy));
}

void DbQueryTextItem::flipHorizontal(bool on)
{
    // The flag is stored and then the whole transform is rebuilt from both flags, so horizontal
    // and vertical flips combine.
    setScadaItemHFlipped(on);
    applyFlips();
}

void DbQueryTextItem::flipVertical(bool on)
{
    setScadaItemVFlipped(on);
    applyFlips();
}

} // namespace station
