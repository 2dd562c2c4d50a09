/*
 * Holds the panel colour scheme and its painting helpers as static functions. setBaseColor turns a
 * requested colour into a muted base colour, and the highlight, shadow and border colours are
 * computed from it on each call, so changing it changes them all at once. The three gradient
 * painters go through drawCached, which paints a clip-sized pixmap once and stores it in
 * QPixmapCache under a key built from sizes and base colour. drawArrow and drawIconWithShadow keep
 * their own keyed pixmaps the same way.
 */
#include "stylehelper.h"

#include <QApplication>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QWidget>
#include <QtMath>

// Qt's alpha blur, exported by the widgets library without a public header.
Q_DECL_IMPORT void qt_blurImage(QPainter *p, QImage &blurImage, qreal radius, bool quality,
                                bool alphaOnly, int transposed = 0);

namespace Utils {

// Both start as a default-constructed, invalid QColor until setBaseColor is first called.
QColor StyleHelper::m_baseColor;
QColor StyleHelper::m_requestedBaseColor;

namespace {

// Truncates toward zero and limits the result to 0..255, the range setHsv takes for saturation and
// value; e.g. 132.24 becomes 132 and 290.0 becomes 255.
int clamp(float x)
{
    const int val = x > 255 ? 255 : static_cast<int>(x);
    return val < 0 ? 0 : val;
}

qreal pixmapDevicePixelRatio(const QPixmap &pixmap)
{
    return pixmap.devicePixelRatio();
}

// Paints a cached picture of `clipRect`'s size, made by `paint` on a miss.
template <typename Paint>
void drawCached(QPainter *painter, const QRect &clipRect, const QString &key, Paint paint)
{
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        // The pixmap is clip-sized and painted with its origin at 0,0, so the key must capture
        // everything the picture depends on; two different pictures under one key would show
        // whichever was cached first.
        pixmap = QPixmap(clipRect.size());
        QPainter p(&pixmap);
        paint(&p, QRect(0, 0, clipRect.width(), clipRect.height()));
        p.end();
        QPixmapCache::insert(key, pixmap);
    }
    // Hit or miss, the picture is placed at the clip rectangle's top-left corner.
    painter->drawPixmap(clipRect.topLeft(), pixmap);
}

void verticalGradientHelper(QPainter *p, const QRect &spanRect, const QRect &rect,
                            bool lightColored)
{
    const QColor highlight = StyleHelper::highlightColor(lightColored);
    const QColor shadow = StyleHelper::shadowColor(lightColored);
    // Horizontal gradient from the span's right edge (highlight lightened 17%) to its left edge
    // (shadow darkened 9%), filling only the clip-sized rect.
    QLinearGradient grad(spanRect.topRight(), spanRect.topLeft());
    grad.setColorAt(0, highlight.lighter(117));
    grad.setColorAt(1, shadow.darker(109));
    p->fillRect(rect, grad);

    // Then a translucent white line one pixel in from the right edge and a translucent black line
    // on the left edge.
    p->setPen(QColor(255, 255, 255, 80));
    p->drawLine(rect.topRight() - QPoint(1, 0), rect.bottomRight() - QPoint(1, 0));
    p->setPen(QColor(0, 0, 0, 90));
    p->drawLine(rect.topLeft(), rect.bottomLeft());
}

void horizontalGradientHelper(QPainter *p, const QRect &spanRect, const QRect &rect,
                              bool lightColored)
{
    // Light panels get only a flat top-to-bottom grey gradient and skip the base-colour gradient
    // and the side shading below.
    if (lightColored) {
        QLinearGradient shadowGradient(rect.topLeft(), rect.bottomLeft());
        shadowGradient.setColorAt(0, 0xf0f0f0);
        shadowGradient.setColorAt(1, 0xcfcfcf);
        p->fillRect(rect, shadowGradient);
        return;
    }
    const QColor base = StyleHelper::baseColor(false);
    const QColor highlight = StyleHelper::highlightColor(false);
    const QColor shadow = StyleHelper::shadowColor(false);
    QLinearGradient grad(rect.topLeft(), rect.bottomLeft());
    grad.setColorAt(0, highlight.lighter(120));
    // At exactly the navigation height of 24 the top 40% is a highlight band with a hard step to
    // the base colour; for a 24-pixel rect the step falls near row 9.6.
    if (rect.height() == StyleHelper::navigationWidgetHeight()) {
        grad.setColorAt(0.4, highlight);
        grad.setColorAt(0.401, base);
    }
    grad.setColorAt(1, shadow);
    p->fillRect(rect, grad);

    // A second, translucent gradient across the span darkens both ends and brightens around 70% of
    // the width, laid over the vertical one.
    QLinearGradient shadowGradient(spanRect.topLeft(), spanRect.topRight());
    shadowGradient.setColorAt(0, QColor(0, 0, 0, 30));
    QColor lighterHighlight = highlight.lighter(130);
    lighterHighlight.setAlpha(100);
    shadowGradient.setColorAt(0.7, lighterHighlight);
    shadowGradient.setColorAt(1, QColor(0, 0, 0, 40));
    p->fillRect(rect, shadowGradient);
}

void menuGradientHelper(QPainter *p, const QRect &spanRect, const QRect &rect)
{
    // Factor 25 takes 25% of the base colour and 75% of the light grey, so menus stay close to
    // grey whatever the base; the gradient runs from 12% lighter at the top of the span to the
    // plain colour at its bottom.
    QLinearGradient grad(spanRect.topLeft(), spanRect.bottomLeft());
    const QColor menuColor =
        StyleHelper::mergedColors(StyleHelper::baseColor(false), QColor(244, 244, 244), 25);
    grad.setColorAt(0, menuColor.lighter(112));
    grad.setColorAt(1, menuColor);
    p->fillRect(rect, grad);
}

} // namespace

qreal StyleHelper::sidebarFontSize()
{
    return 7.5;
}

QColor StyleHelper::baseColor(bool lightColored)
{
    // Light panels use the base colour made 2.3 times brighter; every colour derived from
    // baseColor follows this choice.
    return lightColored ? m_baseColor.lighter(230) : m_baseColor;
}

void StyleHelper::setBaseColor(const QColor &newcolor)
{
    // The raw request is stored in every case; the base is a muted version of it, with saturation
    // cut to 70% and value squeezed into 64..149. E.g. saturation 200 and value 150 give
    // saturation 140 and value 114.
    m_requestedBaseColor = newcolor;
    QColor color;
    color.setHsv(newcolor.hue(), int(newcolor.saturation() * 0.7),
                 64 + newcolor.value() / 3);
    // Only a valid colour that differs from the current base is stored, and only then is every
    // top-level widget repainted, so setting the same colour twice costs nothing.
    if (color.isValid() && color != m_baseColor) {
        m_baseColor = color;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows)
            w->update();
    }
}

QColor StyleHelper::highlightColor(bool lightColored)
{
    QColor result = baseColor(lightColored);
    // Keeps hue and saturation and raises value by 16% (6% for light panels), clamped to 255; a
    // base value of 114 gives 132.
    result.setHsv(result.hue(), clamp(float(result.saturation())),
                  clamp(float(result.value() * (lightColored ? 1.06 : 1.16))));
    return result;
}

QColor StyleHelper::shadowColor(bool lightColored)
{
    QColor result = baseColor(lightColored);
    // Raises saturation by 10% and cuts value to 70%, both truncated by clamp; saturation 140
    // becomes 154 and value 114 becomes 79.
    result.setHsv(result.hue(), clamp(float(result.saturation() * 1.1)),
                  clamp(float(result.value() * 0.70)));
    return result;
}

QColor StyleHelper::borderColor(bool lightColored)
{
    QColor result = baseColor(lightColored);
    // Same hue and saturation at half the value, e.g. 114 becomes 57.
    result.setHsv(result.hue(), result.saturation(), result.value() / 2);
    return result;
}

QColor StyleHelper::panelTextColor(bool lightColored)
{
    return lightColored ? Qt::black : Qt::white;
}

QPalette StyleHelper::sidebarFontPalette(const QPalette &original)
{
    // A copy of the given palette whose active text colours are the dark-panel text colour (white)
    // and whose inactive ones are that colour at half brightness.
    QPalette palette = original;
    palette.setColor(QPalette::Active, QPalette::Text, panelTextColor());
    palette.setColor(QPalette::Active, QPalette::WindowText, panelTextColor());
    palette.setColor(QPalette::Inactive, QPalette::Text, panelTextColor().darker(200));
    palette.setColor(QPalette::Inactive, QPalette::WindowText, panelTextColor().darker(200));
    return palette;
}

QColor StyleHelper::mergedColors(const QColor &colorA, const QColor &colorB, int factor)
{
    const int maxFactor = 100;
    // Starting from colorA keeps colorA's alpha; each channel is a weighted integer average with
    // each term rounded down. With factor 25, red 100 and 244 give 100*25/100 + 244*75/100 = 25 +
    // 183 = 208.
    QColor tmp = colorA;
    tmp.setRed((tmp.red() * factor) / maxFactor + (colorB.red() * (maxFactor - factor)) / maxFactor);
    tmp.setGreen((tmp.green() * factor) / maxFactor
                 + (colorB.green() * (maxFactor - factor)) / maxFactor);
    tmp.setBlue((tmp.blue() * factor) / maxFactor
                + (colorB.blue() * (maxFactor - factor)) / maxFactor);
    return tmp;
}

void StyleHelper::verticalGradient(QPainter *painter, const QRect &spanRect,
                                   const QRect &clipRect, bool lightColored)
{
    // The key holds both sizes and the base colour, so a resize or a base-colour change misses the
    // cache and paints afresh.
    const QString key = QString::asprintf("mh_vertical %d %d %d %d %d", spanRect.width(),
                                          spanRect.height(), clipRect.width(), clipRect.height(),
                                          int(baseColor(lightColored).rgb()));
    drawCached(painter, clipRect, key, [&](QPainter *p, const QRect &rect) {
        verticalGradientHelper(p, spanRect, rect, lightColored);
    });
}

void StyleHelper::horizontalGradient(QPainter *painter, const QRect &spanRect,
                                     const QRect &clipRect, bool lightColored)
{
    // This key also holds the span's x position next to the sizes and base colour.
    const QString key = QString::asprintf("mh_horizontal %d %d %d %d %d %d", spanRect.width(),
                                          spanRect.height(), clipRect.width(), clipRect.height(),
                                          int(baseColor(lightColored).rgb()), spanRect.x());
    drawCached(painter, clipRect, key, [&](QPainter *p, const QRect &rect) {
        horizontalGradientHelper(p, spanRect, rect, lightColored);
    });
}

void StyleHelper::menuGradient(QPainter *painter, const QRect &spanRect, const QRect &clipRect)
{
    const QString key = QString::asprintf("mh_menu %d %d %d %d %d", spanRect.width(),
                                          spanRect.height(), clipRect.width(), clipRect.height(),
                                          int(baseColor(false).rgb()));
    drawCached(painter, clipRect, key, [&](QPainter *p, const QRect &rect) {
        menuGradientHelper(p, spanRect, rect);
    });
}

QLinearGradient StyleHelper::statusBarGradient(const QRect &statusBarRect)
{
    // A diagonal gradient from the bar's top-left corner to the middle of its bottom edge, going
    // from a strongly darkened shadow colour to a darkened base colour.
    QLinearGradient grad(statusBarRect.topLeft(),
                         QPoint(statusBarRect.center().x(), statusBarRect.bottom()));
    grad.setColorAt(0, shadowColor().darker(164));
    grad.setColorAt(1, baseColor().darker(130));
    return grad;
}

void StyleHelper::drawArrow(QStyle::PrimitiveElement element, QPainter *painter,
                            const QStyleOption *option)
{
    const QRect r = option->rect;
    // Rectangles one pixel wide or high draw nothing.
    if (r.width() <= 1 || r.height() <= 1)
        return;
    // The arrow is square, sized by the shorter side.
    const int size = qMin(r.height(), r.width());
    QPixmap pixmap;
    // The key includes state, element, size and the palette's cache key, so pressed, disabled and
    // differently coloured arrows are cached apart.
    const QString key = QString::asprintf("arrow-%s-%d-%d-%d-%lld", "$qt_ia",
                                          uint(option->state), int(element), size,
                                          option->palette.cacheKey());
    if (!QPixmapCache::find(key, &pixmap)) {
        const int border = size / 5;
        // sqsize rounds size down to even and border is a fifth of size; e.g. size 9 gives an 8x8
        // image with border 1, and an up arrow with points (1,4), (4,1), (7,4).
        const int sqsize = 2 * (size / 2);
        QImage image(sqsize, sqsize, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter imagePainter(&image);
        imagePainter.setRenderHint(QPainter::Antialiasing, true);
        imagePainter.translate(0.5, 0.5);

        QPolygon a;
        switch (element) {
        case QStyle::PE_IndicatorArrowUp:
            a.setPoints(3, border, sqsize / 2, sqsize / 2, border, sqsize - border, sqsize / 2);
            break;
        case QStyle::PE_IndicatorArrowDown:
            a.setPoints(3, border, sqsize / 2, sqsize / 2, sqsize - border, sqsize - border,
                        sqsize / 2);
            break;
        case QStyle::PE_IndicatorArrowRight:
            a.setPoints(3, sqsize - border, sqsize / 2, sqsize / 2, border, sqsize / 2,
                        sqsize - border);
            break;
        case QStyle::PE_IndicatorArrowLeft:
            a.setPoints(3, border, sqsize / 2, sqsize / 2, border, sqsize / 2, sqsize - border);
            break;
        // Any other element leaves the polygon empty; the transparent image is still cached and
        // drawn.
        default:
            break;
        }

        int bsx = 0;
        int bsy = 0;
        // A pressed arrow is shifted by the application style's button-shift metrics.
        if (option->state & QStyle::State_Sunken) {
            bsx = QApplication::style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal);
            bsy = QApplication::style()->pixelMetric(QStyle::PM_ButtonShiftVertical);
        }
        const QRect bounds = a.boundingRect();
        // Moves the triangle's bounding-box centre near the image centre; for the up arrow above
        // the box spans x 1..7 and y 1..4 with centre (4,2), so the shift is (-1,1).
        const int sx = sqsize / 2 - bounds.center().x() - 1;
        const int sy = sqsize / 2 - bounds.center().y() - 1;
        imagePainter.translate(sx + bsx, sy + bsy);

        // Disabled arrows are one flat shape in the palette's mid colour; enabled ones get a dark
        // translucent copy one pixel lower, then a near-white face at the original place.
        if (!(option->state & QStyle::State_Enabled)) {
            imagePainter.setBrush(option->palette.mid().color());
            imagePainter.setPen(option->palette.mid().color());
            imagePainter.drawPolygon(a);
        } else {
            const QColor shadow(0, 0, 0, 100);
            imagePainter.translate(0, 1);
            imagePainter.setPen(shadow);
            imagePainter.setBrush(shadow);
            imagePainter.drawPolygon(a);
            const QColor face(255, 255, 255, 210);
            imagePainter.translate(0, -1);
            imagePainter.setPen(face);
            imagePainter.setBrush(face);
            imagePainter.drawPolygon(a);
        }
        imagePainter.end();
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pixmap);
    }
    // Centred in r by the shorter side: an 8x20 rect at the origin gets xOffset 0 and yOffset 6.
    const int xOffset = r.x() + (r.width() - size) / 2;
    const int yOffset = r.y() + (r.height() - size) / 2;
    painter->drawPixmap(xOffset, yOffset, pixmap);
}

void StyleHelper::drawIconWithShadow(const QIcon &icon, const QRect &rect, QPainter *p,
                                     QIcon::Mode iconMode, int dipRadius, const QColor &color,
                                     const QPoint &dipOffset)
{
    QPixmap cache;
    // The key holds only the icon, the mode and the height of rect.
    const QString key = QStringLiteral("icon %0 %1 %2")
                                   .arg(icon.cacheKey())
                                   .arg(int(iconMode))
                                   .arg(rect.height());

    if (!QPixmapCache::find(key, &cache)) {
        QPixmap px = icon.pixmap(rect.size());
        // The device pixel ratio is rounded up so radius and offset stay whole pixels: 1.5 becomes
        // 2, and the default radius 3 becomes 6.
        const int devicePixelRatio = qCeil(pixmapDevicePixelRatio(px));
        const int radius = dipRadius * devicePixelRatio;
        const QPoint offset = dipOffset * devicePixelRatio;
        // The cache leaves room for the blur on every side, adding the radius twice to width and
        // height.
        cache = QPixmap(px.size() + QSize(radius * 2, radius * 2));
        cache.fill(Qt::transparent);

        QPainter cachePainter(&cache);
        // Disabled icons are turned grey first, keeping alpha; intensity weights red 11, green 16
        // and blue 5 out of 32, so pure red (255,0,0) becomes grey 87.
        if (iconMode == QIcon::Disabled) {
            QImage im = px.toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < im.height(); ++y) {
                QRgb *scanLine = reinterpret_cast<QRgb *>(im.scanLine(y));
                for (int x = 0; x < im.width(); ++x) {
                    const QRgb pixel = *scanLine;
                    const int intensity = (qRed(pixel) * 11 + qGreen(pixel) * 16
                                           + qBlue(pixel) * 5) / 32;
                    *scanLine = qRgba(intensity, intensity, intensity, qAlpha(pixel));
                    ++scanLine;
                }
            }
            px = QPixmap::fromImage(im);
        }

        // The shadow is one row taller than the picture.
        QImage tmp(px.size() + QSize(radius * 2, radius * 2 + 1),
                   QImage::Format_ARGB32_Premultiplied);
        tmp.fill(Qt::transparent);
        QPainter tmpPainter(&tmp);
        // Source mode copies the icon's pixels, alpha included, into the transparent image at
        // radius from each edge.
        tmpPainter.setCompositionMode(QPainter::CompositionMode_Source);
        tmpPainter.drawPixmap(QRect(radius, radius, px.width(), px.height()), px);
        tmpPainter.end();

        QImage blurred(tmp.size(), QImage::Format_ARGB32_Premultiplied);
        blurred.fill(Qt::transparent);
        QPainter blurPainter(&blurred);
        // Blurs only the alpha, giving a soft silhouette of the icon.
        qt_blurImage(&blurPainter, tmp, radius, false, true);
        blurPainter.end();
        tmp = blurred;

        // Twice: once leaves the shadow too faint.
        tmpPainter.begin(&tmp);
        // SourceIn keeps the blurred alpha and replaces the colour with the shadow colour.
        tmpPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tmpPainter.fillRect(tmp.rect(), color);
        tmpPainter.end();
        tmpPainter.begin(&tmp);
        tmpPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tmpPainter.fillRect(tmp.rect(), color);
        tmpPainter.end();

        // The shadow fills the whole cache, then the sharp icon goes on top at radius plus the
        // scaled offset.
        cachePainter.drawImage(QRect(0, 0, cache.rect().width(), cache.rect().height()), tmp);
        cachePainter.drawPixmap(QRect(QPoint(radius, radius) + offset, QSize(px.width(), px.height())),
                                px);
        cachePainter.end();
        // Marking the ratio lets the pixmap be drawn at logical size below.
        cache.setDevicePixelRatio(devicePixelRatio);
        QPixmapCache::insert(key, cache);
    }

    QRect targetRect = cache.rect();
    // Back to logical size; centring on rect's centre minus dipOffset puts the icon itself on
    // rect's centre, since it sits dipOffset off-centre inside the cache. With the default (1,-2)
    // the shadow lands 1 pixel left of and 2 below the icon.
    targetRect.setSize(targetRect.size() / cache.devicePixelRatio());
    targetRect.moveCenter(rect.center() - dipOffset);
    p->drawPixmap(targetRect, cache);
}

void StyleHelper::drawCornerImage(const QImage &img, QPainter *painter, QRect rect, int left,
                                  int top, int right, int bottom)
{
    // A null image draws nothing.
    if (img.isNull())
        return;
    const QSize size = img.size();
    const int w = size.width();
    const int h = size.height();
    // Margins count pixels in both the image and the target; the top row is drawn only when top >
    // 0, and its corners only for positive left and right. E.g. a 30x30 image with margins 10
    // drawn into a 100x40 rect stretches the 10x10 top edge to 80x10.
    if (top > 0) {
        painter->drawImage(QRect(rect.left() + left, rect.top(), rect.width() - right - left, top),
                           img, QRect(left, 0, w - right - left, top));
        if (left > 0)
            painter->drawImage(QRect(rect.left(), rect.top(), left, top), img,
                               QRect(0, 0, left, top));
        if (right > 0)
            painter->drawImage(QRect(rect.left() + rect.width() - right, rect.top(), right, top),
                               img, QRect(w - right, 0, right, top));
    }
    // The left and right edges stretch only vertically, between the top and bottom margins.
    if (left > 0)
        painter->drawImage(QRect(rect.left(), rect.top() + top, left, rect.height() - top - bottom),
                           img, QRect(0, top, left, h - bottom - top));
    // The centre is drawn in every case, stretched to the rect minus all margins; in the example,
    // 10x10 becomes 80x20.
    painter->drawImage(QRect(rect.left() + left, rect.top() + top, rect.width() - right - left,
                             rect.height() - bottom - top),
                       img, QRect(left, top, w - right - left, h - bottom - top));
    if (right > 0)
        painter->drawImage(QRect(rect.left() + rect.width() - right, rect.top() + top, right,
                                 rect.height() - top - bottom),
                           img, QRect(w - right, top, right, h - bottom - top));
    // The bottom row mirrors the top one, taken from the last bottom rows of the image.
    if (bottom > 0) {
        painter->drawImage(QRect(rect.left() + left, rect.top() + rect.height() - bottom,
                                 rect.width() - right - left, bottom),
                           img, QRect(left, h - bottom, w - right - left, bottom));
        if (left > 0)
            painter->drawImage(QRect(rect.left(), rect.top() + rect.height() - bottom, left, bottom),
                               img, QRect(0, h - bottom, left, bottom));
        if (right > 0)
            painter->drawImage(QRect(rect.left() + rect.width() - right,
                                     rect.top() + rect.height() - bottom, right, bottom),
                               img, QRect(w - right, h - bottom, right, bottom));
    }
}

void StyleHelper::tintImage(QImage &img, const QColor &tintColor)
{
    if (img.depth() != 32) // setPixel takes colour indexes on other depths
        img = img.convertToFormat(QImage::Format_ARGB32);
    // Every pixel with alpha above 0 gets the tint's HSL hue and saturation with its own lightness
    // and alpha; fully transparent pixels are left as they are.
    for (int x = 0; x < img.width(); ++x) {
        for (int y = 0; y < img.height(); ++y) {
            const QRgb rgbColor = img.pixel(x, y);
            const int alpha = qAlpha(rgbColor);
            if (alpha > 0) {
                // QColor(QRgb) reads only the colour channels, so lightness comes from the RGB
                // values and the alpha is passed on separately.
                const QColor c = QColor(rgbColor);
                const QColor tinted = QColor::fromHsl(tintColor.hslHue(),
                                                      tintColor.hslSaturation(), c.lightness(),
                                                      alpha);
                img.setPixel(x, y, tinted.rgba());
            }
        }
    }
}

} // namespace Utils
