/*
 * Draws a caption bar as a child widget over the bottom of a view. A timer moves an offset through
 * one period of the text plus the separator, and each step triggers a repaint. Each frame is
 * copied out of a prebuilt strip image holding the background and the repeated runs. When that
 * strip would be too wide, the runs are drawn straight into the frame instead. Both ends are then
 * faded through an alpha mask. An event filter on the parent keeps the bar sized, placed above the
 * view's scroll bars and on top of any children added later. A double-click edits the page's
 * scrolling text list with ScrollTextDialog.
 */
#include "scrolltext.h"

#include "projectdata.h"
#include "scadafile.h"
#include "scadaview.h"
#include "scrolltextdialog.h"
#include "tagchannelitemmodel.h"
#include "zentriplexproject.h"

#include <QGraphicsView>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace pagesmith {

namespace {
// Width of the fade at each end, and how long the caption rests after a layout.
constexpr int FadeWidth = 64;
// Pixels the offset moves per timer tick; at the default 50 ms interval that is 40 pixels per
// second.
constexpr int StepPixels = 2;
// Past this the runs are drawn per frame instead of kept in a strip image.
constexpr int MaxStripWidth = 16384;
} // namespace

ScrollText::ScrollText(QWidget *view)
    : QWidget(view)
    , m_view(view)
{
    // The filter is installed first so that the view's Resize and ChildAdded events reach
    // eventFilter.
    view->installEventFilter(this);
    raise();
    QFont f = font();
    f.setPointSize(16);
    setFont(f);
    m_runText.setTextFormat(Qt::PlainText);
    // The bar is 1.5 font lines high, and the margin is a third of that: a 24-pixel font line
    // gives a height of 36 and a margin of 12.
    setFixedHeight(static_cast<int>(1.5 * fontMetrics().height()));
    m_margin = height() / 3;
    setSeparator(QStringLiteral("   ---   "));
    connect(&m_stepTimer, &QTimer::timeout, this, &ScrollText::timer_timeout);
    m_stepTimer.setInterval(m_stepInterval);
    updateWidgetGeometry();
    if (auto *scadaView = qobject_cast<ScadaView *>(view))
        connect(scadaView, &ScadaView::zoomChanged, this, &ScrollText::updateWidgetGeometry);
}

ScrollText::~ScrollText()
{
    // m_view is a QPointer, so it is null when the view was destroyed before the bar.
    if (m_view) {
        m_view->removeEventFilter(this);
        disconnect(m_view, nullptr, this, nullptr);
    }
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

void ScrollText::updateText()
{
    m_stepTimer.stop();
    const QFontMetrics metrics = fontMetrics();
    m_textWidth = metrics.horizontalAdvance(m_text);
    m_scrolling = true;
    // The offset starts at -64 and rises by 2 per tick. C++ % keeps the sign of the offset, so
    // with a run of 300 it goes -64, -62, ..., 0, 2, ..., 298 and then back to 0. The 32 negative
    // steps are the rest before the caption moves.
    m_offset = -FadeWidth;
    const QString run = m_text + m_separator;
    m_runText.setText(run);
    // The timer is stopped and started again, so the first step after a reset comes one full
    // interval later.
    m_stepTimer.start(m_stepInterval);
    m_runText.prepare(QTransform(), font());
    m_runSize = QSize(metrics.horizontalAdvance(run), metrics.height());
    // The strip is dropped so that the next paint rebuilds it with the new run.
    m_strip = QImage();
}

void ScrollText::setStepInterval(int ms)
{
    m_stepInterval = ms;
    m_stepTimer.setInterval(ms);
}

void ScrollText::updateWidgetGeometry()
{
    if (!m_view)
        return;
    int hb = 0;
    int vb = 0;
    if (auto *graphicsView = qobject_cast<QGraphicsView *>(m_view)) {
        // Scroll bar sizes are subtracted only for a QGraphicsView and only while the bar is
        // visible.
        if (graphicsView->horizontalScrollBar()->isVisible())
            hb = graphicsView->horizontalScrollBar()->height();
        if (graphicsView->verticalScrollBar()->isVisible())
            vb = graphicsView->verticalScrollBar()->width();
    }
    const int w = m_view->width();
    const int h = m_view->height();
    // the fixed height keeps the bar just above the horizontal scroll bar
    setGeometry(QRect(QPoint(0, h - height() - hb), QPoint(w - 1 - vb, h - 1)));
}

void ScrollText::timer_timeout()
{
    // an empty caption and separator have no run to wrap in: stand still
    const int run = m_runSize.width();
    // With a run of 300, an offset of 298 steps to 300 % 300 = 0, so the window never leaves the
    // strip.
    m_offset = run > 0 ? (m_offset + StepPixels) % run : 0;
    update();
}

void ScrollText::buildFadeMask()
{
    // One row of alpha values is built and then copied to every other row, since the fade changes
    // only across the width.
    m_fadeMask = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    // An empty size gives a null image; the mask then stays null and the fade has no effect.
    if (m_fadeMask.isNull())
        return;
    const int w = width();
    // When the bar is no wider than the fade, the mask is fully opaque, so nothing is faded.
    if (w <= FadeWidth) {
        m_fadeMask.fill(QColor(0, 0, 0, 255));
        return;
    }
    auto *first = reinterpret_cast<QRgb *>(m_fadeMask.scanLine(0));
    for (int x = 0; x < w; ++x)
        first[x] = qRgba(0, 0, 0, 255);
    // Alpha rises 4 per pixel from each edge inward: pixels 0 and w-1 get alpha 4, and pixels 62
    // and w-63 get alpha 252. Everything between stays at 255.
    for (int k = 1; k < FadeWidth; ++k) {
        first[k - 1] = qRgba(0, 0, 0, 4 * k);
        first[w - k] = qRgba(0, 0, 0, 4 * k);
    }
    for (int y = 1; y < m_fadeMask.height(); ++y)
        memcpy(m_fadeMask.scanLine(y), first, static_cast<size_t>(w) * sizeof(QRgb));
}

void ScrollText::resizeEvent(QResizeEvent *)
{
    // The frame is reallocated at the new size and the strip is dropped, so the next paint
    // rebuilds both at that size.
    m_frame = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_strip = QImage();
    buildFadeMask();
    // a caption that fits beside the margin starts again from rest
    if ((m_textWidth > width() - m_margin) != m_scrolling)
        updateText();
}

void ScrollText::drawRuns(QImage &target, int x0) const
{
    QPainter p(&target);
    // The background is painted before the run check, so an empty caption still shows the bar.
    p.fillRect(target.rect(), QColor(10, 10, 255, 200));
    QPen pen = p.pen();
    pen.setColor(Qt::white);
    p.setPen(pen);
    p.setFont(font());
    const int run = m_runSize.width();
    if (run <= 0)
        return;
    const int y = (height() - m_runSize.height()) / 2 + 2;
    // Copies repeat every run width until past the right edge; starting at x0 this covers the
    // whole target.
    for (int x = x0; x <= target.width() - 1; x += run)
        p.drawStaticText(x + 2, y, m_runText);
}

void ScrollText::buildStrip()
{
    // The background with the runs from the margin on, one run wider than the
    // bar: every frame is a window of it, so a step draws no text.
    const int run = qMax(m_runSize.width(), 0);
    // The strip is the bar width plus one run: a bar 800 wide with a run of 300 needs a strip 1100
    // wide. Anything over 16384 pixels leaves the strip null.
    if (width() <= 0 || height() <= 0 || width() + run > MaxStripWidth) {
        m_strip = QImage();
        return;
    }
    m_strip = QImage(width() + run, height(), QImage::Format_ARGB32_Premultiplied);
    m_strip.fill(Qt::transparent);
    drawRuns(m_strip, m_margin);
}

void ScrollText::paintEvent(QPaintEvent *)
{
    // A paint before the first resizeEvent finds no frame and draws nothing.
    if (m_frame.size() != size() || m_frame.isNull())
        return;
    // The strip is rebuilt whenever the bar's size or the run width no longer matches it.
    if (m_strip.height() != height() || m_strip.width() != width() + qMax(m_runSize.width(), 0))
        buildStrip();
    // Negative offsets are clamped to 0, so the text rests at the margin. With a margin of 12 and
    // an offset of 100, x0 is -88.
    const int x0 = m_margin - qMax(m_offset, 0);
    if (m_strip.isNull()) { // a caption too long for one strip: draw the runs
        m_frame.fill(Qt::transparent);
        drawRuns(m_frame, x0);
    }
    {
        QPainter p(&m_frame);
        if (!m_strip.isNull()) {
            // Source mode copies the strip's pixels, alpha included, over the previous frame.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            // The source x is m_margin - x0, which is the clamped offset. Since the offset stays
            // below the run width, the window of width() pixels always fits inside the strip.
            p.drawImage(0, 0, m_strip, m_margin - x0, 0, width(), height());
        }
        // DestinationIn multiplies the frame's alpha by the mask's alpha, so only the mask shapes
        // the edges.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // The rectangle is clipped to the widget so that a bar narrower than 64 pixels does not
        // reach past the image.
        const QRect right = QRect(width() - FadeWidth, 0, FadeWidth, height()) & rect();
        p.drawImage(right, m_fadeMask, right);
        // The left mask's opacity is 0 below -7 and rises by 0.125 per pixel up to 0.875 at -1;
        // from offset 0 the default opacity applies.
        if (m_offset < 0)
            p.setOpacity(m_offset < -7 ? 0.0 : (m_offset + 8) * 0.125);
        const QRect left(0, 0, qMin(FadeWidth, width()), height());
        p.drawImage(left, m_fadeMask, left);
    }
    QPainter widgetPainter(this);
    widgetPainter.drawImage(0, 0, m_frame);
}

bool ScrollText::eventFilter(QObject *watched, QEvent *event)
{
    // Only the parent's events are handled; for every other object the filter does nothing.
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) {
            updateWidgetGeometry();
            // The bar's own resize handling runs with the view's event. It ignores the sizes in
            // that event and uses the geometry just set.
            resizeEvent(static_cast<QResizeEvent *>(event));
        } else if (event->type() == QEvent::ChildAdded) {
            // Raising the bar again keeps a child added to the view later from covering it.
            raise();
        }
    }
    // Returning false lets the view handle every event as usual.
    return false;
}

bool ScrollText::event(QEvent *event)
{
    // The filter moves with the parent, so the old parent stops feeding events to this bar.
    if (event->type() == QEvent::ParentAboutToChange) {
        if (parent())
            parent()->removeEventFilter(this);
    } else if (event->type() == QEvent::ParentChange) {
        if (parent())
            parent()->installEventFilter(this);
        raise();
    }
    return QWidget::event(event);
}

void ScrollText::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    // Without a page or a project the double-click is consumed and nothing opens.
    ProjectDeck::ZentriplexProject *project = m_page ? m_page->project() : nullptr;
    if (!project || !m_page->fileData())
        return;
    TagChannelItemModel *tags = project->tchModel();
    // The tag model may be null, in which case the dialog gets no model.
    ScrollTextDialog dialog(tags ? tags->getTagModel() : nullptr);
    dialog.setTagList(m_page->fileData()->sceneData.scrollingTextList);
    // exec runs a nested event loop, so the page is held through a QPointer and checked again
    // after the dialog closes.
    QPointer<ScadaFile> page(m_page);
    if (dialog.exec() != QDialog::Accepted || !page || !page->fileData())
        return;
    // The whole list is replaced in the order of the dialog's lines; Cancel leaves it untouched.
    page->fileData()->sceneData.scrollingTextList = dialog.tagList();
    // the page must ask before it drops the edit; no undo step for dialog edits
    page->modified();
}

} // namespace pagesmith
