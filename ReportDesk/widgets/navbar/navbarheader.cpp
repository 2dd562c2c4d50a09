/*
 * Makes the header a label with a button in its top right corner, whose clicks are passed on as
 * buttonClicked.
 */
#include "navbarheader.h"

#include <QResizeEvent>
#include <QToolButton>

NavBarHeader::NavBarHeader(QWidget *parent, Qt::WindowFlags f)
    : QLabel(parent, f)
{
    createButton();
}

NavBarHeader::NavBarHeader(const QString &text, QWidget *parent, Qt::WindowFlags f)
    : QLabel(text, parent, f)
{
    createButton();
}

void NavBarHeader::createButton()
{
    m_button = new QToolButton(this);
    // Checkable so each click carries the new collapsed state to NavBar::setCollapsed.
    m_button->setCheckable(true);
    m_button->setAutoRaise(true);
    m_button->setText(QStringLiteral("\u00AB"));
    connect(m_button, &QToolButton::clicked, this, &NavBarHeader::buttonClicked);
}

void NavBarHeader::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    const int w = event->size().width();
    // a 20 x 20 square, 3 px from the top and right edges
    m_button->setGeometry(QRect(QPoint(w - 23, 3), QPoint(w - 4, 22)));
}
