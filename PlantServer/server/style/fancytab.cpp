/*
 * Drives the "fader" property through a QPropertyAnimation; each step stores the glow value and
 * repaints the owning bar.
 */
#include "fancytab.h"

#include <QWidget>

FancyTab::FancyTab(QWidget *tabbar)
    : tabbar(tabbar)
{
    animator.setPropertyName("fader");
    animator.setTargetObject(this);
}

void FancyTab::setFader(float value)
{
    m_fader = value;
    tabbar->update();
}

void FancyTab::fadeIn()
{
    // Stopping first lets a fade reverse mid-way, starting from the current glow.
    animator.stop();
    animator.setDuration(80);
    animator.setEndValue(40);
    animator.start();
}

void FancyTab::fadeOut()
{
    animator.stop();
    animator.setDuration(160);
    animator.setEndValue(0);
    animator.start();
}
