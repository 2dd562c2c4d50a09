#ifndef TSBACKGROUNDANIMATION_H
#define TSBACKGROUNDANIMATION_H

#include <QString>

#include <memory>

class QPaintEvent;
class QWidget;
class TsMovie;

// Mixed into a widget: paints a busy animation in the middle of the target
// while a query runs. The owner's paintEvent calls paintAnimation first.
class TsBackgroundAnimation {
public:
    explicit TsBackgroundAnimation(QWidget *target);
    virtual ~TsBackgroundAnimation();

    // Sets the movie, shows it and starts it.
    void setAnimation(const QString &fileName);
    // Sets the movie hidden and stopped: its file is first read when the
    // animation starts (a widget made in hundreds decodes nothing up front).
    void setIdleAnimation(const QString &fileName);
    void startAnimation();
    void stopAnimation();
    void showAnimation();
    void hideAnimation();
    void showAndStartAnimation();
    void stopAndHideAnimation();
    void paintAnimation(QPaintEvent *event);

    bool isAnimationVisible() const { return m_visible; }
    TsMovie *movie() const { return m_movie.get(); }

private:
    QWidget *m_target;
    std::unique_ptr<TsMovie> m_movie;
    bool m_visible = false;
};

#endif
