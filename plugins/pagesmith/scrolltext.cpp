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
constexpr int StepPixels = 2;
} // namespace

ScrollText::ScrollText(QWidget *view)
    : QWidget(view)
    , m_view(view)
{
    view->installEventFilter(this);
    raise();
    QFont f = font();
    f.setPointSize(16);
    setFont(f);
    m_runText.setTextFormat(Qt::PlainText);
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
    m_offset = -FadeWidth;
    const QString run = m_text + m_separator;
    m_runText.setText(run);
    m_stepTimer.start(m_stepInterval);
    m_runText.prepare(QTransform(), font());
    m_runSize = QSize(metrics.horizontalAdvance(run), metrics.height());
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
    m_offset = run > 0 ? (m_offset + StepPixels) % run : 0;
    update();
}

void ScrollText::buildFadeMask()
{
    m_fadeMask = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    if (m_fadeMask.isNull())
        return;
    const int w = width();
    if (w <= FadeWidth) {
        m_fadeMask.fill(QColor(0, 0, 0, 255));
        return;
    }
    auto *first = reinterpret_cast<QRgb *>(m_fadeMask.scanLine(0));
    for (int x = 0; x < w; ++x)
        first[x] = qRgba(0, 0, 0, 255);
    for (int k = 1; k < FadeWidth; ++k) {
        first[k - 1] = qRgba(0, 0, 0, 4 * k);
        first[w - k] = qRgba(0, 0, 0, 4 * k);
    }
    for (int y = 1; y < m_fadeMask.height(); ++y)
        memcpy(m_fadeMask.scanLine(y), first, static_cast<size_t>(w) * sizeof(QRgb));
}

void ScrollText::resizeEvent(QResizeEvent *)
{
    m_frame = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    buildFadeMask();
    // a caption that fits beside the margin starts again from rest
    if ((m_textWidth > width() - m_margin) != m_scrolling)
        updateText();
}

void ScrollText::paintEvent(QPaintEvent *)
{
    if (m_frame.size() != size() || m_frame.isNull())
        return;
    m_frame.fill(Qt::transparent);
    {
        QPainter p(&m_frame);
        p.fillRect(rect(), QColor(10, 10, 255, 200));
        QPen pen = p.pen();
        pen.setColor(Qt::white);
        p.setPen(pen);
        p.setFont(font());
        const int run = m_runSize.width();
        if (run > 0) {
            const int y = (height() - m_runSize.height()) / 2 + 2;
            for (int x = m_margin - qMax(m_offset, 0); x <= width() - 1; x += run)
                p.drawStaticText(x + 2, y, m_runText);
        }
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.setClipRect(QRect(width() - FadeWidth, 0, FadeWidth, height()));
        p.drawImage(0, 0, m_fadeMask);
        p.setClipRect(QRect(0, 0, FadeWidth, height()));
        if (m_offset < 0)
            p.setOpacity(m_offset < -7 ? 0.0 : (m_offset + 8) * 0.125);
        p.drawImage(0, 0, m_fadeMask);
    }
    QPainter widgetPainter(this);
    widgetPainter.drawImage(0, 0, m_frame);
}

bool ScrollText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) {
            updateWidgetGeometry();
            resizeEvent(static_cast<QResizeEvent *>(event));
        } else if (event->type() == QEvent::ChildAdded) {
            raise();
        }
    }
    return false;
}

bool ScrollText::event(QEvent *event)
{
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
    ProjectDeck::ZentriplexProject *project = m_page ? m_page->project() : nullptr;
    if (!project || !m_page->fileData())
        return;
    TagChannelItemModel *tags = project->tchModel();
    ScrollTextDialog dialog(tags ? tags->getTagModel() : nullptr);
    dialog.setTagList(m_page->fileData()->sceneData.scrollingTextList);
    QPointer<ScadaFile> page(m_page);
    if (dialog.exec() != QDialog::Accepted || !page || !page->fileData())
        return;
    page->fileData()->sceneData.scrollingTextList = dialog.tagList();
    // the page must ask before it drops the edit; no undo step for dialog edits
    page->modified();
}

} // namespace pagesmith
