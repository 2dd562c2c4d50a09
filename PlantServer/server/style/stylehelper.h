#ifndef UTILS_STYLEHELPER_H
#define UTILS_STYLEHELPER_H

#include <QColor>
#include <QStyle>

class QIcon;
class QImage;
class QLinearGradient;
class QPainter;
class QPalette;
class QRect;
class QStyleOption;

namespace Utils {

// Colours and painting of the styled panels. Every panel colour derives from
// one process-wide base colour; painted gradients, arrows and icon shadows are
// kept in the process-wide pixmap cache under keys holding all they depend on.
class StyleHelper
{
public:
    static int navigationWidgetHeight() { return 24; }
    static qreal sidebarFontSize();
    static bool usePixmapCache() { return true; }

    static QColor baseColor(bool lightColored = false);
    static QColor requestedBaseColor() { return m_requestedBaseColor; }
    // Repaints every top-level widget when the derived base colour changes.
    static void setBaseColor(const QColor &newcolor);

    static QColor highlightColor(bool lightColored = false);
    static QColor shadowColor(bool lightColored = false);
    static QColor borderColor(bool lightColored = false);
    static QColor panelTextColor(bool lightColored = false);
    static QColor sidebarHighlight() { return QColor(255, 255, 255, 40); }
    static QColor sidebarShadow() { return QColor(0, 0, 0, 40); }
    static QPalette sidebarFontPalette(const QPalette &original);

    // factor: the percentage taken from colorA.
    static QColor mergedColors(const QColor &colorA, const QColor &colorB, int factor = 50);

    static void verticalGradient(QPainter *painter, const QRect &spanRect, const QRect &clipRect,
                                 bool lightColored = false);
    static void horizontalGradient(QPainter *painter, const QRect &spanRect,
                                   const QRect &clipRect, bool lightColored = false);
    static void menuGradient(QPainter *painter, const QRect &spanRect, const QRect &clipRect);
    static QLinearGradient statusBarGradient(const QRect &statusBarRect);

    static void drawArrow(QStyle::PrimitiveElement element, QPainter *painter,
                          const QStyleOption *option);
    static void drawIconWithShadow(const QIcon &icon, const QRect &rect, QPainter *p,
                                   QIcon::Mode iconMode, int dipRadius = 3,
                                   const QColor &color = QColor(0, 0, 0, 130),
                                   const QPoint &dipOffset = QPoint(1, -2));
    // Nine-patch: the corners unscaled, edges and centre stretched.
    static void drawCornerImage(const QImage &img, QPainter *painter, QRect rect, int left = 0,
                                int top = 0, int right = 0, int bottom = 0);
    // Recolours to the tint's hue and saturation, keeping lightness and alpha.
    static void tintImage(QImage &img, const QColor &tintColor);

private:
    static QColor m_baseColor;
    static QColor m_requestedBaseColor;
};

} // namespace Utils

#endif
