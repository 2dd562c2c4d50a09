/*
 * Vertical bar of side tabs, painted entirely by hand. The tabs are FancyTab objects held in
 * m_tabs. They all share one height from tabSizeHint, which is shrunk when the bar is shorter than
 * the column, and tabRect maps an index to its strip. A mouse press sets m_currentIndex, and a
 * zero-time timer emits currentChanged afterwards. Hovering drives each tab's fade animation.
 * Painting draws the other tabs first and the current tab last. The widest label is cached in
 * m_labelWidth, where -1 means it must be measured again.
 */
#include "fancytabbar.h"

#include "fancytab.h"
#include "stylehelper.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QToolTip>

using Utils::StyleHelper;

FancyTabBar::FancyTabBar(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Painted here in full; the plain style keeps the panel style's polish off it.
    m_ownStyle.reset(QStyleFactory::create(QStringLiteral("windows")));
    if (m_ownStyle)
        setStyle(m_ownStyle.get());
    // At least 40 pixels wide, or twice the rounding if that is larger.
    setMinimumWidth(qMax(2 * m_rounding, 40));
    setAttribute(Qt::WA_Hover, true);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true); // hover glow follows the mouse without a button held
    // Single-shot and started at 0 ms, so the signal is sent from the event loop after the press
    // has returned. A second press before then only restarts the timer, which still gives one
    // emission.
    m_triggerTimer.setSingleShot(true);
    connect(&m_triggerTimer, &QTimer::timeout, this, &FancyTabBar::emitCurrentIndex);
}

FancyTabBar::~FancyTabBar()
{
    // FancyTab gets no QObject parent, so the bar deletes its tabs itself.
    qDeleteAll(m_tabs);
    m_tabs.clear();
}

QFont FancyTabBar::tabFont() const
{
    QFont boldFont(font());
    boldFont.setPointSizeF(StyleHelper::sidebarFontSize());
    boldFont.setBold(true);
    return boldFont;
}

void FancyTabBar::measureLabels() const
{
    // A negative width means the cache is stale. insertTab widens it in place; removal, clear and
    // font or style changes reset it to -1.
    if (m_labelWidth >= 0)
        return;
    const QFontMetrics fm(tabFont());
    m_fontHeight = fm.height();
    m_labelWidth = 0;
    for (const FancyTab *tab : m_tabs)
        m_labelWidth = qMax(m_labelWidth, fm.horizontalAdvance(tab->text));
}

QSize FancyTabBar::tabSizeHint(bool minimum) const
{
    // Every tab rect asks for this: measuring all labels each time made
    // building and painting a long column quadratic.
    measureLabels();
    const int spacing = 8;
    // 60 plus 8 of spacing plus 2, so a tab is never narrower than 70 pixels.
    const int width = 60 + spacing + 2;
    const int iconHeight = minimum ? 0 : 32;
    // For example, a widest label of 80 and a font height of 14 give 84 by 54 (32 + 8 + 14), or 84
    // by 22 as the minimum.
    return QSize(qMax(width, m_labelWidth + 4), iconHeight + spacing + m_fontHeight);
}

void FancyTabBar::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Tabs outside the exposed area are skipped (a long column scrolls);
    // the margin keeps the lines drawn just outside a tab's rect.
    const QRect exposed = event->rect().adjusted(0, -2, 0, 2);
    for (int i = 0; i < count(); ++i) {
        if (i != currentIndex() && tabRect(i).intersects(exposed))
            paintTab(&p, i);
    }
    // The current tab last: its frame lines reach into the neighbours.
    if (currentIndex() != -1)
        paintTab(&p, currentIndex());
}

void FancyTabBar::mouseMoveEvent(QMouseEvent *e)
{
    int newHover = -1;
    for (int i = 0; i < count(); ++i) {
        if (tabRect(i).contains(e->pos())) {
            newHover = i;
            break;
        }
    }
    // Moving within the same tab does nothing, so a running fade is not restarted on every move.
    if (newHover == m_hoverIndex)
        return;
    if (validIndex(m_hoverIndex))
        m_tabs[m_hoverIndex]->fadeOut();
    m_hoverIndex = newHover;
    if (validIndex(m_hoverIndex))
        m_tabs[m_hoverIndex]->fadeIn();
}

bool FancyTabBar::event(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_labelWidth = -1;
    if (event->type() == QEvent::ToolTip) {
        if (validIndex(m_hoverIndex)) {
            const QString tt = tabToolTip(m_hoverIndex);
            if (!tt.isEmpty()) {
                // Returning true keeps QWidget from also handling the tooltip event.
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tt, this);
                return true;
            }
        }
    }
    return QWidget::event(event);
}

// Entering resets the hover, so the first move fades in the tab under the mouse.
void FancyTabBar::enterEvent(QEvent *e)
{
    Q_UNUSED(e)
    m_hoverIndex = -1;
}

void FancyTabBar::leaveEvent(QEvent *e)
{
    Q_UNUSED(e)
    m_hoverIndex = -1;
    // Every tab fades out, not just the hovered one, so none is left glowing.
    for (FancyTab *tab : qAsConst(m_tabs))
        tab->fadeOut();
}

QSize FancyTabBar::sizeHint() const
{
    const QSize sh = tabSizeHint();
    return QSize(sh.width(), sh.height() * m_tabs.count());
}

QSize FancyTabBar::minimumSizeHint() const
{
    const QSize sh = tabSizeHint(true);
    return QSize(sh.width(), sh.height() * m_tabs.count());
}

QRect FancyTabBar::tabRect(int index) const
{
    QSize sh = tabSizeHint();
    // A bar 200 high with 5 tabs of 54 would need 270, so each tab gets 200/5 = 40. An empty bar
    // never divides, because 0 is never above the height.
    if (sh.height() * m_tabs.count() > height())
        sh.setHeight(height() / m_tabs.count());
    return QRect(0, index * sh.height(), sh.width(), sh.height());
}

void FancyTabBar::emitCurrentIndex()
{
    emit currentChanged(m_currentIndex);
}

void FancyTabBar::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    for (int index = 0; index < m_tabs.count(); ++index) {
        if (tabRect(index).contains(e->pos())) {
            // A press on a disabled tab is accepted and ignored; the break stops at the first tab
            // hit.
            if (isTabEnabled(index)) {
                m_currentIndex = index;
                update();
                m_triggerTimer.start(0);
            }
            break;
        }
    }
}

void FancyTabBar::paintTab(QPainter *painter, int tabIndex) const
{
    if (!validIndex(tabIndex)) {
        qWarning("invalid index");
        return;
    }
    painter->save();

    const QRect rect = tabRect(tabIndex);
    const bool selected = (tabIndex == m_currentIndex);
    const bool enabled = isTabEnabled(tabIndex);

    if (selected) {
        painter->save();
        QLinearGradient grad(rect.topLeft(), rect.topRight());
        grad.setColorAt(0, QColor(255, 255, 255, 140));
        grad.setColorAt(1, QColor(255, 255, 255, 210));
        painter->fillRect(rect.adjusted(0, 0, 0, -1), grad);
        painter->restore();

        painter->setPen(QColor(0, 0, 0, 110));
        painter->drawLine(rect.topLeft() + QPoint(1, -1), rect.topRight() - QPoint(0, 1));
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->setPen(QColor(0, 0, 0, 40));
        painter->drawLine(rect.topLeft(), rect.bottomLeft());

        painter->setPen(QColor(255, 255, 255, 50));
        painter->drawLine(rect.topLeft() + QPoint(0, -2), rect.topRight() - QPoint(0, 2));
        painter->drawLine(rect.bottomLeft() + QPoint(0, 1), rect.bottomRight() + QPoint(0, 1));
        painter->setPen(QColor(255, 255, 255, 40));
        painter->drawLine(rect.topLeft(), rect.topRight());
        painter->drawLine(rect.topRight() + QPoint(0, 1), rect.bottomRight() - QPoint(0, 1));
        painter->drawLine(rect.bottomLeft() + QPoint(0, -1), rect.bottomRight() - QPoint(0, 1));
    }

    const QString label = tabText(tabIndex);
    // Squeezed tabs of 36 pixels or less draw only the label, centred vertically.
    const bool drawIcon = rect.height() > 36;
    const QRect textRect = rect.translated(0, drawIcon ? -2 : 1);
    QFont boldFont(painter->font());
    boldFont.setPointSizeF(StyleHelper::sidebarFontSize());
    boldFont.setBold(true);
    painter->setFont(boldFont);
    painter->setPen(selected ? QColor(255, 255, 255, 160) : QColor(0, 0, 0, 110));
    const int textFlags = Qt::AlignCenter | (drawIcon ? Qt::AlignBottom : Qt::AlignVCenter)
                          | Qt::TextWordWrap;
    if (enabled) {
        // This first pass draws the label in the shadow colour. The pen is then switched to the
        // text colour for the final pass, drawn one pixel higher.
        painter->drawText(textRect, textFlags, label);
        painter->setPen(selected ? QColor(60, 60, 60) : StyleHelper::panelTextColor());
    } else {
        // Disabled tabs get no shadow pass, only the final label in this colour.
        painter->setPen(selected ? StyleHelper::panelTextColor() : QColor(255, 255, 255, 120));
    }

    if (!selected && enabled) {
        painter->save();
        // The fade's 0 to 40 becomes the alpha at the middle of a horizontal gradient, so the glow
        // is brightest at the centre and clear at both edges.
        const int glow = int(m_tabs[tabIndex]->fader());
        QLinearGradient grad(rect.topLeft(), rect.topRight());
        grad.setColorAt(0, Qt::transparent);
        grad.setColorAt(0.5, QColor(255, 255, 255, glow));
        grad.setColorAt(1, Qt::transparent);
        painter->fillRect(rect, grad);
        painter->setPen(QPen(grad, 1.0));
        painter->drawLine(rect.topLeft(), rect.topRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->restore();
    }

    if (!enabled)
        painter->setOpacity(0.7);

    if (drawIcon) {
        // The icon gets the tab's height minus the wrapped label's height, where the label is
        // measured against the full bar width.
        const int textHeight = painter->fontMetrics()
                                   .boundingRect(QRect(0, 0, width(), height()),
                                                 Qt::TextWordWrap, label)
                                   .height();
        StyleHelper::drawIconWithShadow(tabIcon(tabIndex), rect.adjusted(0, 4, 0, -textHeight),
                                        painter, enabled ? QIcon::Normal : QIcon::Disabled);
    }

    painter->translate(0, -1);
    painter->drawText(textRect, textFlags, label); // one pixel above its shadow
    painter->restore();
}

void FancyTabBar::setCurrentIndex(int index)
{
    // A disabled or out-of-range index is ignored. Unlike a click, this emits at once rather than
    // through the timer.
    if (isTabEnabled(index)) {
        m_currentIndex = index;
        update();
        emit currentChanged(m_currentIndex);
    }
}

void FancyTabBar::setTabEnabled(int index, bool enable)
{
    if (validIndex(index)) {
        m_tabs[index]->enabled = enable;
        // Only that tab's strip is repainted.
        update(tabRect(index));
    }
}

bool FancyTabBar::isTabEnabled(int index) const
{
    return validIndex(index) && m_tabs[index]->enabled;
}

void FancyTabBar::insertTab(int index, const QIcon &icon, const QString &label)
{
    auto *tab = new FancyTab(this);
    tab->icon = icon;
    tab->text = label;
    if (index < 0 || index > m_tabs.count())
        index = m_tabs.count();
    m_tabs.insert(index, tab);
    // A cached width is only widened by the new label; a stale one will be measured in full later.
    if (m_labelWidth >= 0)
        m_labelWidth = qMax(m_labelWidth, QFontMetrics(tabFont()).horizontalAdvance(label));
    updateGeometry();
}

void FancyTabBar::removeTab(int index)
{
    if (!validIndex(index))
        return;
    delete m_tabs.takeAt(index);
    // The removed label may have been the widest, so the width is measured again in full.
    m_labelWidth = -1;
    updateGeometry();
}

void FancyTabBar::clear()
{
    qDeleteAll(m_tabs);
    m_tabs.clear();
    m_labelWidth = -1;
    m_currentIndex = -1;
    m_hoverIndex = -1;
    updateGeometry();
    update();
}

void FancyTabBar::setTabToolTip(int index, const QString &toolTip)
{
    if (validIndex(index))
        m_tabs[index]->toolTip = toolTip;
}

QString FancyTabBar::tabToolTip(int index) const
{
    return validIndex(index) ? m_tabs.at(index)->toolTip : QString();
}

QIcon FancyTabBar::tabIcon(int index) const
{
    return validIndex(index) ? m_tabs.at(index)->icon : QIcon();
}

void FancyTabBar::setTabIcon(int index, const QIcon &icon)
{
    if (!validIndex(index))
        return;
    m_tabs[index]->icon = icon;
    // The tab sizes do not depend on the icon, but the layout is still asked to recheck the bar's
    // size.
    updateGeometry();
    update(tabRect(index));
}

QString FancyTabBar::tabText(int index) const
{
    return validIndex(index) ? m_tabs.at(index)->text : QString();
}
