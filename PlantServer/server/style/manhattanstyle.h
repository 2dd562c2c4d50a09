#ifndef MANHATTANSTYLE_H
#define MANHATTANSTYLE_H

#include <QProxyStyle>

class ManhattanStylePrivate;
class StyleAnimator;

// The application style of the styled windows: a proxy over a base style
// ("fusion") that gives panel widgets (tool, status and menu bars, tab bars,
// anything marked "panelwidget" and what lies inside them) the dark panel
// look, and passes every other widget to the base style unchanged.
class ManhattanStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit ManhattanStyle(const QString &baseStyleName);
    ~ManhattanStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption *option,
                         const QWidget *widget) const override;
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex *opt, SubControl sc,
                         const QWidget *widget) const override;

    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                     const QPoint &pos,
                                     const QWidget *widget = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap standardPixmap, const QStyleOption *opt,
                           const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QPixmap generatedIconPixmap(QIcon::Mode iconMode, const QPixmap &pixmap,
                                const QStyleOption *opt) const override;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

    QPalette standardPalette() const override;

    void polish(QWidget *widget) override;
    void polish(QPalette &pal) override;
    void polish(QApplication *app) override;

    void unpolish(QWidget *widget) override;
    void unpolish(QApplication *app) override;

    // The two thin gradient lines at a button's right edge (left when reverse).
    void drawButtonSeparator(QPainter *painter, const QRect &rect, bool reverse) const;

    // The running tool button fades.
    StyleAnimator &animator() const;

protected slots:
    QIcon standardIconImplementation(StandardPixmap standardIcon, const QStyleOption *option,
                                     const QWidget *widget) const;

private:
    ManhattanStylePrivate *d;
};

#endif
