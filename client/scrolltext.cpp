/*
 * Draws a line of text that loops from right to left along the bottom of its parent view, with
 * both ends faded. setScrollingTextList builds the text from entries: fixed strings, or tag values
 * read from the bus and passed through LabelFormat. While a Comm is set and the line is shown, the
 * data timer rebuilds that text. The scroll timer moves the offset 2 px per tick and wraps it
 * after one period. Each paint renders into an offscreen buffer and masks its edge strips with a
 * precomputed alpha ramp. An event filter on the parent keeps the line placed at the bottom and
 * raised above sibling widgets.
 */
#include "scrolltext.h"

#include "comm.h"
#include "labelformat.h"
#include "scadaview.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace station {

ScrollText::ScrollText(QWidget *parent)
    : QWidget(parent)
    , m_view(parent)
{
    // Watching the parent lets eventFilter re-place the line whenever the view resizes or gains a
    // child.
    if (parent)
        parent->installEventFilter(this);
    // Children stack in creation order, so the line is raised to paint above anything the parent
    // already holds.
    raise();
    QFont f = font();
    f.setPointSize(16);
    setFont(f);
    m_staticText.setTextFormat(Qt::PlainText);
    // The line is LineHeight tall or one and a half font heights, whichever is larger: a 20 px
    // font height gives max(24, 30) = 30.
    setFixedHeight(qMax(LineHeight, int(1.5 * fontMetrics().height())));
    // The inset is the left margin of the text while it is held. A 30 px line gives 10 px.
    m_textInset = height() / 3;

    // setSeparator runs updateText, which also starts the scroll timer, so both timers run from
    // construction on.
    setSeparator(QStringLiteral("   ---   "));
    connect(&m_scrollTimer, &QTimer::timeout, this, &ScrollText::timer_timeout);
    connect(&m_dataTimer, &QTimer::timeout, this, &ScrollText::updateData);
    m_scrollTimer.setInterval(ScrollInterval);
    m_dataTimer.setInterval(DataInterval);
    m_dataTimer.start();
    updateWidgetGeometry();
    // Zooming can show or hide the view's scroll bars, which changes the space left at the bottom.
    if (auto *view = qobject_cast<ScadaView *>(parent))
        connect(view, &ScadaView::zoomChanged, this, &ScrollText::updateWidgetGeometry);
}

ScrollText::~ScrollText()
{
    // m_view is a QPointer, so it is null if the parent is already gone and there is no filter to
    // remove.
    if (m_view)
        m_view->removeEventFilter(this);
}

void ScrollText::setScrollingTextList(const QList<ScrollingText> &list)
{
    m_list = list;
    // The text must be rebuilt before updateText measures it, or the period would belong to the
    // old list.
    createTextStream();
    updateText();
}

void ScrollText::setText(const QString &text)
{
    m_text = text;
    updateText();
    update();
}

void ScrollText::setSeparator(const QString &separator)
{
    m_separator = separator;
    updateText();
    update();
}

void ScrollText::updateWidgetGeometry()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    // Example: a scroll area of 800 x 600 with a visible 16 px vertical bar and no horizontal bar,
    // holding a 30 px line, gives the geometry (0, 570, 784, 30).
    int width = host->width();
    int bottom = host->height();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(host)) {
        if (area->verticalScrollBar()->isVisible())
            width -= area->verticalScrollBar()->width();
        if (area->horizontalScrollBar()->isVisible())
            bottom -= area->horizontalScrollBar()->height();
    }
    setGeometry(0, bottom - height(), width, height());
    raise();
}

void ScrollText::updateData()
{
    // A hidden line, or one with no Comm, does no bus reads on the data tick.
    if (m_comm && isVisible())
        createTextStream();
}

void ScrollText::createTextStream()
{
    QString line;
    for (const ScrollingText &entry : qAsConst(m_list)) {
        // A tagId of -1 marks a fixed string. Any other entry is a format that receives the tag's
        // value.
        if (entry.tagId == -1) {
            line += entry.scrollText;
        } else {
            // When there is no Comm or the id fails the check, the format still receives 0.
            float value = 0;
            if (m_comm && TagIdCheck::isValidTagId(entry.tagId)) {
                QVariant v;
                m_comm->bus_read_etiket_value(&v, static_cast<unsigned long>(entry.tagId));
                value = v.toFloat();
            }
            line += LabelFormat::apply(entry.scrollText, double(value));
        }
        // Four spaces follow every entry, so an empty list gives an empty text.
        line += QLatin1String("    ");
    }
    m_text = line;
    // The period follows only a text change (updateText), not new values.
    m_staticText.setText(m_text + m_separator);
    update();
}

void ScrollText::updateText()
{
    m_scrollTimer.stop();
    // Starting at -FadeWidth holds the text still at the inset. Offsets -64, -62 … -2 keep
    // firstCopyX at m_textInset, which is 32 ticks of 50 ms before the line moves.
    m_offset = -FadeWidth;
    m_staticText.setText(m_text + m_separator);
    m_scrollTimer.start();
    m_staticText.prepare(QTransform(), font());
    const QFontMetrics metrics(font());
    // Copies repeat one separator width beyond text plus separator. A 200 px text with a 40 px
    // separator gives a period of 240 + 40 = 280.
    m_period = QSize(metrics.horizontalAdvance(m_text + m_separator) + metrics.horizontalAdvance(m_separator),
        metrics.height());
}

void ScrollText::timer_timeout()
{
    // An empty text with an empty separator has nothing to move.
    if (m_period.width() > 0)
        m_offset = (m_offset + 2) % m_period.width();
    update();
}

int ScrollText::firstCopyX() const
{
    // While the offset is negative the first copy sits at the inset. After that it moves left by
    // the offset.
    return m_offset >= 0 ? m_textInset - m_offset : m_textInset;
}

void ScrollText::rebuildImages()
{
    const QSize s = size();
    m_buffer = QImage(s, QImage::Format_ARGB32_Premultiplied);
    m_fadeMask = QImage(s, QImage::Format_ARGB32_Premultiplied);
    // An empty size leaves both images null; renderFrame then returns the null buffer without
    // painting.
    if (s.isEmpty())
        return;
    const int w = s.width();
    // If the widget is no wider than one fade strip, an opaque mask keeps every pixel and nothing
    // fades.
    if (w <= FadeWidth) {
        m_fadeMask.fill(qRgba(0, 0, 0, 255));
        return;
    }
    m_fadeMask.fill(Qt::transparent);
    auto *row = reinterpret_cast<QRgb *>(m_fadeMask.scanLine(0));
    // Alpha climbs by 4 per pixel inward from each edge: x = 0 and x = w-1 get 4, and x = 62 and x
    // = w-63 get 252.
    for (int i = 1; i < FadeWidth; ++i) {
        row[w - i] = qRgba(0, 0, 0, 4 * i);
        row[i - 1] = qRgba(0, 0, 0, 4 * i);
    }
    // Columns FadeWidth-1 to w-FadeWidth are fully opaque. For w = 200 that is x = 63 through 136.
    if (w >= 2 * FadeWidth - 1) {
        for (int x = FadeWidth - 1; x <= w - FadeWidth; ++x)
            row[x] = qRgba(0, 0, 0, 255);
    }
    // Only row 0 is computed. Every other row is a copy of it.
    for (int y = 1; y < s.height(); ++y)
        memcpy(m_fadeMask.scanLine(y), row, size_t(w) * sizeof(QRgb));
}

const QImage &ScrollText::renderFrame(bool fade)
{
    // renderFrame can be called before any resize event, so the images are sized here when they do
    // not match.
    if (m_buffer.size() != size())
        rebuildImages();
    if (m_buffer.isNull())
        return m_buffer;
    m_buffer.fill(Qt::transparent);
    QPainter p(&m_buffer);
    p.fillRect(m_buffer.rect(), QColor(10, 10, 255, 200));
    p.setPen(Qt::white);
    p.setFont(font());
    const int w = width();
    // Centres the period's height in the line and shifts it down 2 px. Integer division rounds the
    // centring down.
    const double y = double((height() - m_period.height()) / 2 + 2);
    for (int x = firstCopyX(); x <= w - 1; x += m_period.width()) {
        p.drawStaticText(QPointF(x + 2, y), m_staticText);
        // A zero period would never advance x, so one copy is drawn and the loop stops.
        if (m_period.width() <= 0)
            break;
    }

    if (fade) {
        // DestinationIn keeps the painted pixels scaled by the mask's alpha. The clip rectangles
        // limit this to the right strip, then the left strip.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.setClipRect(QRect(w - FadeWidth, 0, FadeWidth, height()));
        p.drawImage(0, 0, m_fadeMask);
        p.setClipRect(QRect(0, 0, FadeWidth, height()));
        // During the hold the left mask is drawn at opacity 0 until the offset passes -7, then at
        // 0.25, 0.5 and 0.75 for -6, -4 and -2. At 0 it is drawn at full opacity.
        if (m_offset < 0)
            p.setOpacity(m_offset < -7 ? 0.0 : (m_offset + 8) * 0.125);
        p.drawImage(0, 0, m_fadeMask);
    }
    return m_buffer;
}

void ScrollText::paintEvent(QPaintEvent *)
{
    renderFrame(true);
    QPainter p(this);
    p.drawImage(0, 0, m_buffer);
}

void ScrollText::resizeEvent(QResizeEvent *event)
{
    rebuildImages();
    QWidget::resizeEvent(event);
}

bool ScrollText::eventFilter(QObject *watched, QEvent *event)
{
    // Resizing the parent moves the line back to the bottom. A newly added child would otherwise
    // stack above the line, so the line is raised again.
    if (watched == m_view) {
        if (event->type() == QEvent::Resize)
            updateWidgetGeometry();
        else if (event->type() == QEvent::ChildAdded)
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

bool ScrollText::event(QEvent *event)
{
    // The filter follows the widget to a new parent: it is removed from the old parent before the
    // change and installed on the new one after.
    if (event->type() == QEvent::ParentAboutToChange) {
        if (m_view)
            m_view->removeEventFilter(this);
    } else if (event->type() == QEvent::ParentChange) {
        m_view = parentWidget();
        if (m_view)
            m_view->installEventFilter(this);
        raise();
    }
    return QWidget::event(event);
}

void ScrollText::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Accepting the double click keeps it from propagating to the parent view.
    event->accept();
}

} // namespace station
