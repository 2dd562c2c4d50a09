/*
 * Implements a QProxyStyle over a base style named at construction, restyling panel widgets and
 * leaving all others to the base. Panel widgets are tab bars, FancyMainWindow, and widgets inside
 * a tool bar, status bar, menu bar or an ancestor marked "panelwidget". Dialogs never qualify, and
 * neither does any widget under an ancestor marked "_q_custom_style_disabled". Each drawing
 * override asks panelWidget first and hands everything else to the base style unchanged. polish
 * sizes and flags panel widgets, pixelMetric and styleHint tighten their metrics, and
 * drawPrimitive fades tool-button panels between states through the StyleAnimator in the private
 * data. Dynamic properties such as "showborder", "hideicon" or "topBorder" switch single drawing
 * details.
 */
#include "manhattanstyle.h"

#include "fancymainwindow.h"
#include "styleanimator.h"
#include "stylehelper.h"
#include "transition.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

using Utils::StyleHelper;

static void initStyleResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this file-scope function; it
    // registers the "style" resource set with Qt's resource system.
    Q_INIT_RESOURCE(style);
}

namespace {

// Or-ed into the state of the options a fade's two pictures are painted with,
// so that painting them never starts another fade.
const QStyle::StateFlag State_Animating = QStyle::StateFlag(0x00000040);

// The style's markers ("panelwidget", "lightColored", ...) are set as dynamic
// properties. property() first searches every declared property of the class
// chain by name; asked for each parent of each widget polished, that was the
// bulk of building a window with hundreds of widgets.
bool marked(const QObject *object, const char *name)
{
    const QList<QByteArray> names = object->dynamicPropertyNames();
    // fromRawData wraps the name without copying it, and property() runs only when the name is
    // among the object's dynamic properties.
    return names.contains(QByteArray::fromRawData(name, int(qstrlen(name)))) && object->property(name).toBool();
}

bool styleEnabled(const QWidget *widget)
{
    // One marked ancestor, or the widget itself, switches the style off for the whole subtree
    // below it.
    for (const QWidget *p = widget; p; p = p->parentWidget()) {
        if (marked(p, "_q_custom_style_disabled"))
            return false;
    }
    return true;
}

bool inDialog(const QWidget *widget)
{
    // Only the window-type bits are compared, so extra flags on a dialog window do not stop it
    // counting as a dialog.
    return (widget->window()->windowFlags() & Qt::WindowType_Mask) == Qt::Dialog;
}

bool panelWidget(const QWidget *widget)
{
    if (!widget)
        return false;
    if (inDialog(widget)) // dialogs are never styled
        return false;
    if (qobject_cast<const Utils::FancyMainWindow *>(widget))
        return true;
    // A tab bar needs no panel ancestor; outside dialogs it is styled unless the style is switched
    // off above it.
    if (qobject_cast<const QTabBar *>(widget))
        return styleEnabled(widget);
    // The first panel-type ancestor decides, after which only "_q_custom_style_disabled" on the
    // widget's own chain can veto it. Every drawing call below asks this, so the parent chain is
    // walked on each paint.
    for (const QWidget *p = widget; p; p = p->parentWidget()) {
        if (qobject_cast<const QToolBar *>(p) || qobject_cast<const QStatusBar *>(p)
            || qobject_cast<const QMenuBar *>(p) || marked(p, "panelwidget"))
            return styleEnabled(widget);
    }
    return false;
}

bool lightColored(const QWidget *widget)
{
    // Dialogs never get the light colouring, whatever their ancestors carry.
    if (!widget || inDialog(widget))
        return false;
    for (const QWidget *p = widget; p; p = p->parentWidget()) {
        if (marked(p, "lightColored"))
            return true;
    }
    return false;
}

QPalette panelPalette(const QPalette &oldPalette, bool lightColored = false)
{
    // Both text roles get the panel text colour in every colour group. The disabled group is then
    // overwritten with the same colour at alpha 100 of 255.
    const QColor color = StyleHelper::panelTextColor(lightColored);
    QPalette pal = oldPalette;
    pal.setBrush(QPalette::All, QPalette::WindowText, color);
    pal.setBrush(QPalette::All, QPalette::ButtonText, color);
    QColor disabled = color;
    disabled.setAlpha(100);
    pal.setBrush(QPalette::Disabled, QPalette::WindowText, disabled);
    pal.setBrush(QPalette::Disabled, QPalette::ButtonText, disabled);
    return pal;
}

} // namespace

// Per-style data loaded once: the two line edit frame images, the extension and close pixmaps, and
// the animator holding running fades. Owned through d and deleted in the destructor.
class ManhattanStylePrivate
{
public:
    ManhattanStylePrivate()
        : lineeditImage(QStringLiteral(":/core/inputfield.png")),
          lineeditImage_disabled(QStringLiteral(":/core/inputfield_disabled.png")),
          extButtonPixmap(QStringLiteral(":/core/extension.png")),
          closeButtonPixmap(QStringLiteral(":/core/button_close.png"))
    {
    }

    const QImage lineeditImage;
    const QImage lineeditImage_disabled;
    const QPixmap extButtonPixmap;
    const QPixmap closeButtonPixmap;
    StyleAnimator animator;
};

ManhattanStyle::ManhattanStyle(const QString &baseStyleName)
    : QProxyStyle(QStyleFactory::create(baseStyleName))
{
    // Must come before ManhattanStylePrivate is built, because its constructor loads images from
    // ":/core/..." paths.
    initStyleResources();
    d = new ManhattanStylePrivate;
}

ManhattanStyle::~ManhattanStyle()
{
    delete d;
    d = nullptr;
}

StyleAnimator &ManhattanStyle::animator() const
{
    return d->animator;
}

QPixmap ManhattanStyle::generatedIconPixmap(QIcon::Mode iconMode, const QPixmap &pixmap,
                                            const QStyleOption *opt) const
{
    return QProxyStyle::generatedIconPixmap(iconMode, pixmap, opt);
}

QSize ManhattanStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                       const QSize &size, const QWidget *widget) const
{
    QSize newSize = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Splitters marked "minisplitter" get a 1 by 1 handle, matching the 1-pixel PM_SplitterWidth
    // below.
    if (type == CT_Splitter && widget && widget->property("minisplitter").toBool())
        return QSize(1, 1);
    if (type == CT_ComboBox && panelWidget(widget))
        newSize += QSize(14, 0);
    return newSize;
}

QRect ManhattanStyle::subElementRect(SubElement element, const QStyleOption *option,
                                     const QWidget *widget) const
{
    return QProxyStyle::subElementRect(element, option, widget);
}

QRect ManhattanStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                     SubControl subControl, const QWidget *widget) const
{
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QStyle::SubControl ManhattanStyle::hitTestComplexControl(ComplexControl control,
                                                         const QStyleOptionComplex *option,
                                                         const QPoint &pos,
                                                         const QWidget *widget) const
{
    return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
}

int ManhattanStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                                const QWidget *widget) const
{
    // The base style's value is the default and only the cases below change it; the cases that
    // return directly ignore it entirely.
    int retval = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_SplitterWidth:
        if (widget && widget->property("minisplitter").toBool())
            retval = 1;
        break;
    case PM_ToolBarIconSize:
        if (panelWidget(widget))
            retval = 16;
        break;
    case PM_DockWidgetHandleExtent:
    case PM_DockWidgetSeparatorExtent:
        // Dock handles and separators are 1 pixel for every widget, panel or not.
        return 1;
    case PM_MenuPanelWidth:
    case PM_MenuBarHMargin:
    case PM_MenuBarVMargin:
    case PM_ToolBarFrameWidth:
        if (panelWidget(widget))
            retval = 1;
        break;
    case PM_ButtonShiftVertical:
    case PM_ButtonShiftHorizontal:
    case PM_MenuBarPanelWidth:
    case PM_ToolBarItemMargin:
    case PM_ToolBarItemSpacing:
        if (panelWidget(widget))
            retval = 0;
        break;
    case PM_DefaultFrameWidth:
        // Of all frames, only a panel line edit's is narrowed, to 1 pixel.
        if (qobject_cast<const QLineEdit *>(widget) && panelWidget(widget))
            return 1;
        break;
    default:
        break;
    }
    return retval;
}

QPalette ManhattanStyle::standardPalette() const
{
    return QProxyStyle::standardPalette();
}

void ManhattanStyle::polish(QApplication *app)
{
    QProxyStyle::polish(app);
}

void ManhattanStyle::unpolish(QApplication *app)
{
    QProxyStyle::unpolish(app);
}

void ManhattanStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);

    // Oxygen draws its own frames around these and filters their events.
    if (baseStyle()->inherits("OxygenStyle") || baseStyle()->inherits("Oxygen::Style")) {
        if (qobject_cast<QToolBar *>(widget) || qobject_cast<QDockWidget *>(widget)) {
            widget->removeEventFilter(baseStyle());
            widget->setContentsMargins(0, 0, 0, 0);
        }
    }
    // Non-panel widgets keep only the base style's polish and the Oxygen adjustment above.
    if (!panelWidget(widget))
        return;

    // Docks in panels are flush with their neighbours.
    if (qobject_cast<QDockWidget *>(widget))
        widget->setContentsMargins(0, 0, 0, 0);

    // Layouts then place panel widgets by their widget rect rather than by the layout rect the
    // style's margins would give.
    widget->setAttribute(Qt::WA_LayoutUsesWidgetRect, true);
    // With a 24-pixel row, tool buttons, line edits and combo boxes are capped at 22, single-row
    // panels fixed at 24 and status bars at 26. The chain stops at the first match, so a QLabel
    // marked "panelwidget_singlerow" only gets the palette.
    const int rowHeight = StyleHelper::navigationWidgetHeight();
    if (qobject_cast<QToolButton *>(widget)) {
        widget->setAttribute(Qt::WA_Hover);
        widget->setMaximumHeight(rowHeight - 2);
    } else if (qobject_cast<QLineEdit *>(widget)) {
        widget->setAttribute(Qt::WA_Hover);
        widget->setMaximumHeight(rowHeight - 2);
    } else if (qobject_cast<QLabel *>(widget)) {
        widget->setPalette(panelPalette(widget->palette()));
    } else if (widget->property("panelwidget_singlerow").toBool()) {
        widget->setFixedHeight(rowHeight);
    } else if (qobject_cast<QStatusBar *>(widget)) {
        widget->setFixedHeight(rowHeight + 2);
    } else if (qobject_cast<QComboBox *>(widget)) {
        widget->setMaximumHeight(rowHeight - 2);
        widget->setAttribute(Qt::WA_Hover);
    }
}

void ManhattanStyle::unpolish(QWidget *widget)
{
    QProxyStyle::unpolish(widget);
    // Only the layout flag is reverted, plus the hover flag for tab bars, tool bars and combo
    // boxes; heights and palettes set in polish stay.
    if (panelWidget(widget)) {
        widget->setAttribute(Qt::WA_LayoutUsesWidgetRect, false);
        if (qobject_cast<QTabBar *>(widget) || qobject_cast<QToolBar *>(widget)
            || qobject_cast<QComboBox *>(widget))
            widget->setAttribute(Qt::WA_Hover, false);
    }
}

void ManhattanStyle::polish(QPalette &pal)
{
    QProxyStyle::polish(pal);
}

QIcon ManhattanStyle::standardIconImplementation(StandardPixmap standardIcon,
                                                 const QStyleOption *option,
                                                 const QWidget *widget) const
{
    // Only these two icons are built from this style's pixmaps, through standardPixmap, which
    // still decides per widget; every other icon comes straight from the base style.
    switch (standardIcon) {
    case QStyle::SP_TitleBarCloseButton:
    case QStyle::SP_ToolBarHorizontalExtensionButton:
        return QIcon(standardPixmap(standardIcon, option, widget));
    default:
        return baseStyle()->standardIcon(standardIcon, option, widget);
    }
}

QPixmap ManhattanStyle::standardPixmap(StandardPixmap standardPixmap, const QStyleOption *opt,
                                       const QWidget *widget) const
{
    // A null widget counts as a panel here, so a caller that passes none gets this style's
    // extension and close pixmaps.
    if (widget && !panelWidget(widget))
        return QProxyStyle::standardPixmap(standardPixmap, opt, widget);

    switch (standardPixmap) {
    case QStyle::SP_ToolBarHorizontalExtensionButton:
        return d->extButtonPixmap;
    case QStyle::SP_TitleBarCloseButton:
        return d->closeButtonPixmap;
    default:
        return QProxyStyle::standardPixmap(standardPixmap, opt, widget);
    }
}

int ManhattanStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                              QStyleHintReturn *returnData) const
{
    int ret = QProxyStyle::styleHint(hint, option, widget, returnData);
    switch (hint) {
    // Applies to every widget, panel or not.
    case QStyle::SH_ItemView_ArrowKeysNavigateIntoChildren:
        ret = true;
        break;
    case QStyle::SH_ItemView_PaintAlternatingRowColorsForEmptyArea:
        // Alternating row colours fill the empty area only for views marked "AlternateEmpty".
        if (widget && widget->property("AlternateEmpty").toBool())
            ret = true;
        break;
    case QStyle::SH_EtchDisabledText:
        // Disabled text in panel widgets is not etched.
        if (panelWidget(widget))
            ret = false;
        break;
    default:
        break;
    }
    return ret;
}

void ManhattanStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                   QPainter *painter, const QWidget *widget) const
{
    if (!panelWidget(widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }

    const bool animating = option->state & State_Animating;
    const int state = int(option->state);
    const QRect rect = option->rect;

    // Each normal paint of a tool button's panel stores its state and rect on the widget as
    // dynamic properties, to compare with the next paint. A fade's own pictures are excluded, so
    // they never overwrite what is stored.
    if (widget && element == PE_PanelButtonTool && !animating) {
        QWidget *w = const_cast<QWidget *>(widget);
        const int oldState = w->property("_q_stylestate").toInt();
        const QRect oldRect = w->property("_q_stylerect").toRect();
        const QRect newRect = w->rect();
        w->setProperty("_q_stylestate", state);
        w->setProperty("_q_stylerect", w->rect());

        // Fade on hover and check changes; a resize (or the first paint) ends any fade.
        bool doTransition = (state & State_On) != (oldState & State_On)
                            || (state & State_MouseOver) != (oldState & State_MouseOver);
        if (oldRect != newRect) {
            doTransition = false;
            d->animator.stopAnimation(widget);
        }

        if (doTransition) {
            QImage startImage(option->rect.size(), QImage::Format_ARGB32_Premultiplied);
            QImage endImage(option->rect.size(), QImage::Format_ARGB32_Premultiplied);
            Animation *anim = d->animator.widgetAnimation(widget);
            QStyleOption opt = *option;
            // The old state plus State_Animating, so painting it skips this block and draws that
            // state plainly.
            opt.state = QStyle::State(oldState) | State_Animating;
            startImage.fill(0);
            auto *t = new Transition;
            t->setWidget(w);
            QPainter startPainter(&startImage);
            // The start picture is the old state painted anew. While an earlier fade is still
            // running, it is that fade's current frame instead, and the earlier fade stops so the
            // new one begins from what is on screen.
            if (!anim) {
                drawPrimitive(element, &opt, &startPainter, widget);
            } else {
                anim->paint(&startPainter, &opt);
                d->animator.stopAnimation(widget);
            }
            startPainter.end();
            QStyleOption endOpt = *option;
            endOpt.state |= State_Animating;
            t->setStartImage(startImage);
            // The transition reaches the animator before its end image, duration and start time
            // are set; all of them are set before this call returns.
            d->animator.startAnimation(t);
            endImage.fill(0);
            QPainter endPainter(&endImage);
            drawPrimitive(element, &endOpt, &endPainter, widget);
            endPainter.end();
            t->setEndImage(endImage);
            // Fades out of a hovered state (the pointer leaving, or a toggle while hovered) take
            // 150 ms; all others take 75 ms.
            t->setDuration((oldState & State_MouseOver) ? 150 : 75);
            t->setStartTime(Animation::currentTime());
        }
    }

    // Whether or not a fade was just set up, the current frame is still painted below.
    switch (element) {
    case PE_IndicatorDockWidgetResizeHandle:
        painter->fillRect(option->rect, StyleHelper::borderColor());
        break;
    case PE_FrameDockWidget:
        // Drawn by QCommonStyle directly, passing over the base style's own dock frame.
        QCommonStyle::drawPrimitive(element, option, painter, widget);
        break;
    case PE_PanelLineEdit: {
        painter->save();
        // The base colour is filled one pixel inside the edge. The frame image, enabled or
        // disabled, is then drawn over the full rect with margins of 5 on each side.
        const QRect filledRect = option->rect.adjusted(1, 1, -1, -1);
        painter->setBrushOrigin(filledRect.topLeft());
        painter->fillRect(filledRect, option->palette.base());

        if (option->state & State_Enabled)
            StyleHelper::drawCornerImage(d->lineeditImage, painter, option->rect, 5, 5, 5, 5);
        else
            StyleHelper::drawCornerImage(d->lineeditImage_disabled, painter, option->rect, 5, 5,
                                         5, 5);

        if (option->state & State_HasFocus || option->state & State_MouseOver) {
            QColor hover = StyleHelper::baseColor();
            // Focus gets a stronger outline than hover, alpha 100 against 50, both in the base
            // colour.
            hover.setAlpha((option->state & State_HasFocus) ? 100 : 50);
            painter->setPen(QPen(hover, 1));
            painter->drawRect(option->rect.adjusted(1, 1, -2, -2));
        }
        painter->restore();
        break;
    }
    case PE_FrameStatusBarItem:
        // Status bar items get no frame at all.
        break;
    case PE_PanelButtonTool: {
        Animation *anim = d->animator.widgetAnimation(widget);
        // While a fade for this widget runs, its frame replaces the normal drawing, except when
        // painting the fade's own pictures.
        if (!animating && anim) {
            anim->paint(painter, option);
        } else {
            // Pressed and checked buttons look alike: a dark fill with lines on top and both sides
            // and none at the bottom. Hover gives a light fill. "highlightWidget" gives a strong
            // dark fill only when the button is neither pressed nor hovered.
            const bool pressed = option->state & State_Sunken || option->state & State_On;
            const QColor shadow(0, 0, 0, 30);
            painter->setPen(shadow);
            if (pressed) {
                painter->fillRect(rect, QColor(0, 0, 0, 40));
                painter->drawLine(rect.topLeft() + QPoint(1, 0), rect.topRight() - QPoint(1, 0));
                painter->drawLine(rect.topLeft(), rect.bottomLeft());
                painter->drawLine(rect.topRight(), rect.bottomRight());
            } else if (option->state & State_Enabled && option->state & State_MouseOver) {
                painter->fillRect(rect, QColor(255, 255, 255, 37));
            } else if (widget && widget->property("highlightWidget").toBool()) {
                painter->fillRect(rect, QColor(0, 0, 0, 128));
            }
            // The focus ring shows only after a keyboard focus change and is drawn over whichever
            // background was chosen.
            if (option->state & State_HasFocus && option->state & State_KeyboardFocusChange) {
                painter->save();
                QColor highlight = option->palette.highlight().color();
                highlight.setAlphaF(0.4);
                painter->setPen(QPen(highlight.lighter(150), 1));
                highlight.setAlphaF(0.3);
                painter->setBrush(highlight);
                painter->setRenderHint(QPainter::Antialiasing);
                // Half a pixel of offset centres the antialiased 1-pixel pen on whole pixels.
                const QRectF focusRect = QRectF(option->rect).translated(0.5, 0.5);
                painter->drawRoundedRect(focusRect.adjusted(2, 2, -3, -3), 2, 2);
                painter->restore();
            }
        }
        break;
    }
    case PE_PanelStatusBar: {
        painter->save();
        painter->fillRect(rect, StyleHelper::statusBarGradient(rect));
        painter->setPen(QColor(255, 255, 255, 60));
        // The top edge gets a dark border line with a faint white line just under it.
        painter->drawLine(rect.topLeft() + QPoint(0, 1), rect.topRight() + QPoint(0, 1));
        painter->setPen(StyleHelper::borderColor().darker(110));
        painter->drawLine(rect.topLeft(), rect.topRight());
        painter->restore();
        break;
    }
    case PE_IndicatorToolBarSeparator: {
        QColor separatorColor = StyleHelper::borderColor();
        separatorColor.setAlpha(100);
        painter->setPen(separatorColor);
        const int margin = 6;
        // A horizontal tool bar gets a vertical line through the middle, 6 pixels short of each
        // end. A vertical bar gets a horizontal line in a darker window colour instead.
        if (option->state & State_Horizontal) {
            const int offset = rect.width() / 2;
            painter->drawLine(rect.bottomLeft().x() + offset, rect.bottomLeft().y() - margin,
                              rect.topLeft().x() + offset, rect.topLeft().y() + margin);
        } else {
            const int offset = rect.height() / 2;
            painter->setPen(QPen(option->palette.window().color().darker(110)));
            painter->drawLine(rect.topLeft().x() + margin, rect.topLeft().y() + offset,
                              rect.topRight().x() - margin, rect.topRight().y() + offset);
        }
        break;
    }
    case PE_IndicatorToolBarHandle: {
        const bool horizontal = option->state & State_Horizontal;
        painter->save();
        QPainterPath path;
        // Dots of 2 by 2 are set every 6 pixels along the handle, starting 6 pixels in, 2 pixels
        // from the side, and stopping before the last 8 pixels.
        int x = option->rect.x() + (horizontal ? 2 : 6);
        int y = option->rect.y() + (horizontal ? 6 : 2);
        const int RectHeight = 2;
        if (horizontal) {
            while (y < option->rect.height() - RectHeight - 6) {
                path.moveTo(x, y);
                path.addRect(x, y, RectHeight, RectHeight);
                y += 6;
            }
        } else {
            while (x < option->rect.width() - RectHeight - 6) {
                path.moveTo(x, y);
                path.addRect(x, y, RectHeight, RectHeight);
                x += 6;
            }
        }
        painter->setPen(Qt::NoPen);
        QColor dark = StyleHelper::borderColor();
        dark.setAlphaF(0.4);
        QColor light = StyleHelper::baseColor();
        light.setAlphaF(0.4);
        // The path is filled four times: light at the origin, dark at (1,1), light at (3,3) and
        // dark at (4,4), giving two rows of raised dots. The inner save and restore undo the first
        // shift.
        painter->fillPath(path, light);
        painter->save();
        painter->translate(1, 1);
        painter->fillPath(path, dark);
        painter->restore();
        painter->translate(3, 3);
        painter->fillPath(path, light);
        painter->translate(1, 1);
        painter->fillPath(path, dark);
        painter->restore();
        break;
    }
    case PE_IndicatorArrowUp:
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowLeft:
        // For panel widgets all four arrows come from StyleHelper.
        StyleHelper::drawArrow(element, painter, option);
        break;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        break;
    }
}

void ManhattanStyle::drawControl(ControlElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    if (!panelWidget(widget)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // A panel widget: `widget` is never null from here on.

    switch (element) {
    case CE_TabBarTabShape:
        if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option)) {
            QStyleOptionTab adjustedTab = *tab;
            // The first or only tab of a bar without corner widgets reaches one pixel further
            // toward the bar's leading edge: left in left-to-right layouts, right otherwise.
            if (tab->cornerWidgets == QStyleOptionTab::NoCornerWidgets
                && (tab->position == QStyleOptionTab::Beginning
                    || tab->position == QStyleOptionTab::OnlyOneTab)) {
                if (option->direction == Qt::LeftToRight)
                    adjustedTab.rect = adjustedTab.rect.adjusted(-1, 0, 0, 0);
                else
                    adjustedTab.rect = adjustedTab.rect.adjusted(0, 0, 1, 0);
            }
            QProxyStyle::drawControl(element, &adjustedTab, painter, widget);
        }
        break;

    case CE_MenuBarItem:
        painter->save();
        if (const auto *menuItem = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            const QColor outline = StyleHelper::borderColor().lighter(120);
            const bool act = menuItem->state & State_Sunken;
            const bool dis = !(menuItem->state & State_Enabled);
            StyleHelper::menuGradient(painter, option->rect, option->rect);

            QStyleOptionMenuItem item = *menuItem;
            // The text is drawn black, or gray when disabled, by QCommonStyle, which skips the
            // base style's menu bar drawing.
            item.palette.setBrush(QPalette::ButtonText, dis ? Qt::gray : Qt::black);
            QCommonStyle::drawControl(element, &item, painter, widget);

            // A sunken item is then painted over with a gradient fill, an outline on the left,
            // right and top, and faint corner points. Its text is drawn twice: a translucent
            // shadow one pixel down, then white on top.
            if (act) {
                const QColor base = StyleHelper::baseColor();
                QLinearGradient grad(option->rect.topLeft(), option->rect.bottomLeft());
                grad.setColorAt(0, base.lighter(120));
                grad.setColorAt(1, base.lighter(130));
                painter->fillRect(option->rect.adjusted(1, 1, -1, 0), grad);

                painter->setPen(QPen(outline, 0));
                const QRect r = option->rect;
                painter->drawLine(QPoint(r.left(), r.top() + 1), QPoint(r.left(), r.bottom()));
                painter->drawLine(QPoint(r.right(), r.top() + 1), QPoint(r.right(), r.bottom()));
                painter->drawLine(QPoint(r.left() + 1, r.top()), QPoint(r.right() - 1, r.top()));
                QColor corner = outline;
                corner.setAlpha(60);
                painter->setPen(QPen(corner, 0));
                painter->drawPoint(r.topLeft());
                painter->drawPoint(r.topRight());

                QPalette textPalette = menuItem->palette;
                uint alignment = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip
                                 | Qt::TextSingleLine;
                // Mnemonic underlines are hidden unless this style's hint asks for them.
                if (!styleHint(SH_UnderlineShortcut, menuItem, widget))
                    alignment |= Qt::TextHideMnemonic;
                textPalette.setBrush(QPalette::Text, dis ? QColor(Qt::gray) : QColor(0, 0, 0, 60));
                drawItemText(painter, item.rect.translated(0, 1), int(alignment), textPalette,
                             menuItem->state & State_Enabled, menuItem->text, QPalette::Text);
                textPalette.setBrush(QPalette::Text, dis ? Qt::gray : Qt::white);
                drawItemText(painter, item.rect, int(alignment), textPalette,
                             menuItem->state & State_Enabled, menuItem->text, QPalette::Text);
            }
        }
        painter->restore();
        break;

    case CE_MenuBarEmptyArea:
        // The empty bar area gets the same gradient as the items and a border line along its
        // bottom.
        StyleHelper::menuGradient(painter, option->rect, option->rect);
        painter->save();
        painter->setPen(StyleHelper::borderColor());
        painter->drawLine(option->rect.bottomLeft(), option->rect.bottomRight());
        painter->restore();
        break;

    case CE_SizeGrip: {
        painter->save();
        QColor dark = Qt::white;
        dark.setAlphaF(0.1);
        int x, y, w, h;
        option->rect.getRect(&x, &y, &w, &h);
        const int sw = qMin(h, w);
        if (h > w)
            painter->translate(0, h - w);
        else
            painter->translate(w - h, 0);
        int sx = x;
        int sy = y;
        const int s = 4;
        painter->setPen(dark);
        if (option->direction == Qt::RightToLeft) {
            sx = x + sw;
            for (int i = 0; i < 4; ++i) {
                painter->drawLine(x, sy, sx, sw);
                sx -= s;
                sy += s;
            }
        } else {
            for (int i = 0; i < 4; ++i) {
                painter->drawLine(sx, sw, sw, sy);
                sx += s;
                sy += s;
            }
        }
        painter->restore();
        break;
    }

    case CE_Splitter:
        // Splitter handles are solid fills in the border colour.
        painter->fillRect(option->rect, StyleHelper::borderColor());
        break;

    case CE_ComboBoxLabel:
        if (const auto *cb = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            painter->save();
            QRect editRect = subControlRect(CC_ComboBox, cb, SC_ComboBoxEditField, widget);
            const QPalette palette = cb->palette;
            // "hideicon" on the combo suppresses the icon even when one is set.
            const bool drawIcon = !widget->property("hideicon").toBool();

            if (!cb->currentIcon.isNull() && drawIcon) {
                const QIcon::Mode mode = cb->state & State_Enabled ? QIcon::Normal
                                                                    : QIcon::Disabled;
                const QPixmap pixmap = cb->currentIcon.pixmap(cb->iconSize, mode);
                QRect iconRect(editRect);
                iconRect.setWidth(cb->iconSize.width() + 4);
                iconRect = alignedRect(cb->direction, Qt::AlignLeft | Qt::AlignVCenter,
                                       iconRect.size(), editRect);
                // Editable combos get the base colour behind the icon.
                if (cb->editable)
                    painter->fillRect(iconRect, palette.brush(QPalette::Base));
                drawItemPixmap(painter, iconRect, Qt::AlignCenter, pixmap);

                // The text then starts after the icon and its 4 pixels of padding, on the side
                // matching the layout direction.
                if (cb->direction == Qt::RightToLeft)
                    editRect.translate(-4 - cb->iconSize.width(), 0);
                else
                    editRect.translate(cb->iconSize.width() + 4, 0);

                editRect.adjust(0, 0, -13, 0); // room for the arrow
            }

            QLatin1Char asterisk('*');
            int elideWidth = editRect.width();

            // Example: "notelideasterisk" is set and "settings.cfg*" is too wide. The text is
            // elided to the width less one asterisk, e.g. "settin…", and "*" is appended, so the
            // trailing asterisk stays visible.
            const bool notElideAsterisk = widget->property("notelideasterisk").toBool()
                                          && cb->currentText.endsWith(asterisk)
                                          && option->fontMetrics.horizontalAdvance(cb->currentText)
                                                 > elideWidth;

            QString text;
            if (notElideAsterisk) {
                elideWidth -= option->fontMetrics.horizontalAdvance(asterisk);
                text = asterisk;
            }
            text.prepend(option->fontMetrics.elidedText(cb->currentText, Qt::ElideRight,
                                                        elideWidth));

            // Enabled text gets a translucent black pass underneath; disabled text is only drawn
            // at 80% opacity.
            if (option->state & State_Enabled) {
                painter->setPen(QColor(0, 0, 0, 70));
                painter->drawText(editRect.adjusted(1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                  text);
            } else {
                painter->setOpacity(0.8);
            }
            painter->setPen(StyleHelper::panelTextColor());
            painter->drawText(editRect.adjusted(1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              text);
            painter->restore();
        }
        break;

    case CE_ToolBar: {
        const QRect rect = option->rect;
        const bool horizontal = option->state & State_Horizontal;
        // The gradient spans the whole window, so bars side by side match.
        const QPoint offset = widget->window()->mapToGlobal(option->rect.topLeft())
                              - widget->mapToGlobal(option->rect.topLeft());
        // Example: a bar 40 pixels below the window's top gets offset (0, -40), so the span starts
        // at the window's top and has the window's size.
        const QRect spanRect(offset, widget->window()->size());

        const bool drawLightColored = lightColored(widget);
        if (horizontal)
            StyleHelper::horizontalGradient(painter, spanRect, rect, drawLightColored);
        else
            StyleHelper::verticalGradient(painter, spanRect, rect, drawLightColored);

        // Light-coloured bars use a mid gray border instead of the border colour.
        if (!drawLightColored)
            painter->setPen(StyleHelper::borderColor());
        else
            painter->setPen(QColor(0x888888));

        if (horizontal) {
            // "topBorder": a bar below the content draws its dark line on top.
            const QColor lighter(StyleHelper::sidebarHighlight());
            const QColor light = drawLightColored ? QColor(255, 255, 255, 180) : lighter;
            if (widget->property("topBorder").toBool()) {
                painter->drawLine(rect.topLeft(), rect.topRight());
                painter->setPen(light);
                painter->drawLine(rect.topLeft() + QPoint(0, 1), rect.topRight() + QPoint(0, 1));
            } else {
                painter->drawLine(rect.bottomLeft(), rect.bottomRight());
                painter->setPen(light);
                painter->drawLine(rect.topLeft(), rect.topRight());
            }
        } else {
            // Vertical bars get the border colour on both sides.
            painter->drawLine(rect.topLeft(), rect.bottomLeft());
            painter->drawLine(rect.topRight(), rect.bottomRight());
        }
        break;
    }

    default:
        QProxyStyle::drawControl(element, option, painter, widget);
        break;
    }
}

void ManhattanStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                        QPainter *painter, const QWidget *widget) const
{
    if (!panelWidget(widget)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A panel widget: `widget` is never null from here on.

    const QRect rect = option->rect;
    switch (control) {
    case CC_ToolButton:
        if (const auto *toolbutton = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            const bool reverse = option->direction == Qt::RightToLeft;
            // "showborder" adds the separator at the button's trailing edge.
            const bool drawborder = widget->property("showborder").toBool();

            if (drawborder)
                drawButtonSeparator(painter, rect, reverse);

            const QRect button = subControlRect(control, toolbutton, SC_ToolButton, widget);
            const QRect menuarea = subControlRect(control, toolbutton, SC_ToolButtonMenu, widget);

            State bflags = toolbutton->state;
            // An auto-raise button drops State_Raised unless the pointer is over it.
            if (bflags & State_AutoRaise) {
                if (!(bflags & State_MouseOver))
                    bflags &= ~State_Raised;
            }

            State mflags = bflags;
            // A press is shown only on the part actually pressed, the button part or the menu
            // part.
            if (toolbutton->state & State_Sunken) {
                if (toolbutton->activeSubControls & SC_ToolButton)
                    bflags |= State_Sunken;
                if (toolbutton->activeSubControls & SC_ToolButtonMenu)
                    mflags |= State_Sunken;
            }

            QStyleOption tool(0);
            tool.palette = toolbutton->palette;
            if (toolbutton->subControls & SC_ToolButton) {
                tool.rect = button;
                tool.state = bflags;
                drawPrimitive(PE_PanelButtonTool, &tool, painter, widget);
            }

            QStyleOptionToolButton label = *toolbutton;
            // The label uses the panel text colours, with red button text when "highlightWidget"
            // is set.
            label.palette = panelPalette(option->palette, lightColored(widget));
            if (widget->property("highlightWidget").toBool())
                label.palette.setColor(QPalette::ButtonText, Qt::red);
            // This goes through this style's pixelMetric, which narrows only panel line edits, so
            // a tool button gets the base frame width.
            const int fw = pixelMetric(PM_DefaultFrameWidth, option, widget);
            label.rect = button.adjusted(fw, fw, -fw, -fw);

            drawControl(CE_ToolButtonLabel, &label, painter, widget);

            // A split menu part gets a gray divider when sunken, checked or raised. It is shaded
            // dark when pressed or light when hovered, and its arrow sits 3 pixels inside the
            // area.
            if (toolbutton->subControls & SC_ToolButtonMenu) {
                tool.state = mflags;
                tool.rect = menuarea.adjusted(1, 1, -1, -1);
                if (mflags & (State_Sunken | State_On | State_Raised)) {
                    painter->setPen(Qt::gray);
                    painter->drawLine(tool.rect.topLeft(), tool.rect.bottomLeft());
                    if (mflags & (State_Sunken)) {
                        QColor shade(0, 0, 0, 50);
                        painter->fillRect(tool.rect.adjusted(0, -1, 1, 1), shade);
                    } else if (mflags & (State_MouseOver)) {
                        QColor shade(255, 255, 255, 50);
                        painter->fillRect(tool.rect.adjusted(0, -1, 1, 1), shade);
                    }
                }
                tool.rect = tool.rect.adjusted(2, 2, -2, -2);
                drawPrimitive(PE_IndicatorArrowDown, &tool, painter, widget);
            } else if (toolbutton->features & QStyleOptionToolButton::HasMenu
                       && !widget->property("noArrow").toBool()) {
                const int arrowSize = 6;
                const QRect ir = toolbutton->rect.adjusted(1, 1, -1, -1);
                QStyleOptionToolButton newBtn = *toolbutton;
                newBtn.palette = panelPalette(option->palette);
                newBtn.rect = QRect(ir.right() - arrowSize - 1, ir.height() - arrowSize - 2,
                                    arrowSize, arrowSize);
                drawPrimitive(PE_IndicatorArrowDown, &newBtn, painter, widget);
            }
        }
        break;

    case CC_ComboBox:
        if (const auto *cb = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
            painter->save();
            // With no text and no icon, the combo is drawn as disabled and unpressed, arrow
            // included.
            const bool isEmpty = cb->currentText.isEmpty() && cb->currentIcon.isNull();
            const bool reverse = option->direction == Qt::RightToLeft;
            const bool drawborder = !widget->property("hideborder").toBool();
            const bool arrowFollowsText = widget->property("alignarrow").toBool();

            if (drawborder)
                drawButtonSeparator(painter, rect, reverse);

            QStyleOption toolbutton = *option;
            if (isEmpty)
                toolbutton.state &= ~(State_Enabled | State_Sunken);
            painter->save();
            // The clip keeps the panel off the last 2 pixels, where the separator is.
            if (drawborder)
                painter->setClipRect(toolbutton.rect.adjusted(0, 0, -2, 0));
            drawPrimitive(PE_PanelButtonTool, &toolbutton, painter, widget);
            painter->restore();
            const int menuButtonWidth = 12;
            // Example: for a rect from x 0 to 99, left to right, the menu part spans 87..99. Its
            // middle 93, less 6, puts the 9 by 9 arrow at x 87, 3 pixels above the vertical
            // centre.
            const int left = !reverse ? rect.right() - menuButtonWidth : rect.left();
            const int right = !reverse ? rect.right() : rect.left() + menuButtonWidth;
            QRect arrowRect((left + right) / 2 + (reverse ? 6 : -6), rect.center().y() - 3, 9, 9);

            // "alignarrow" puts the arrow just after the text: with text 40 pixels wide in a
            // 100-pixel combo, it moves to x = min(40 + 10, 84) = 50.
            if (arrowFollowsText) {
                const int labelwidth = option->fontMetrics.horizontalAdvance(cb->currentText);
                if (reverse)
                    arrowRect.moveLeft(qMax(rect.width() - labelwidth - menuButtonWidth - 2, 4));
                else
                    arrowRect.moveLeft(qMin(labelwidth + menuButtonWidth - 2,
                                            rect.width() - menuButtonWidth - 4));
            }
            // The shift comes from the base style directly, so the zero shift this style gives
            // panel widgets does not apply here.
            if (option->state & State_On)
                arrowRect.translate(QProxyStyle::pixelMetric(PM_ButtonShiftHorizontal, option,
                                                             widget),
                                    QProxyStyle::pixelMetric(PM_ButtonShiftVertical, option,
                                                             widget));

            QStyleOption arrowOpt = *option;
            arrowOpt.rect = arrowRect;
            if (isEmpty)
                arrowOpt.state &= ~(State_Enabled | State_Sunken);

            // A popup-style combo gets an up arrow 3 pixels above and a down arrow 3 pixels below
            // the arrow position.
            if (styleHint(SH_ComboBox_Popup, option, widget)) {
                arrowOpt.rect.translate(0, -3);
                drawPrimitive(PE_IndicatorArrowUp, &arrowOpt, painter, widget);
                arrowOpt.rect.translate(0, 6);
                drawPrimitive(PE_IndicatorArrowDown, &arrowOpt, painter, widget);
            } else {
                drawPrimitive(PE_IndicatorArrowDown, &arrowOpt, painter, widget);
            }

            painter->restore();
        }
        break;

    default:
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        break;
    }
}

void ManhattanStyle::drawButtonSeparator(QPainter *painter, const QRect &rect, bool reverse) const
{
    // Draws two 1-pixel vertical lines: a light one on the right edge and a dark one just inside
    // it, or on the left edge in right-to-left layouts.
    QLinearGradient grad(rect.topRight(), rect.bottomRight());
    grad.setColorAt(0, QColor(255, 255, 255, 20));
    grad.setColorAt(0.4, QColor(255, 255, 255, 60));
    grad.setColorAt(0.7, QColor(255, 255, 255, 50));
    grad.setColorAt(1, QColor(255, 255, 255, 40));
    // The pen keeps its own copy of the gradient, so changing the stops next affects only the dark
    // line.
    painter->setPen(QPen(grad, 0));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    grad.setColorAt(0, QColor(0, 0, 0, 30));
    grad.setColorAt(0.4, QColor(0, 0, 0, 70));
    grad.setColorAt(0.7, QColor(0, 0, 0, 70));
    grad.setColorAt(1, QColor(0, 0, 0, 40));
    painter->setPen(QPen(grad, 0));
    if (!reverse)
        painter->drawLine(rect.topRight() - QPoint(1, 0), rect.bottomRight() - QPoint(1, 0));
    else
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
}
