/*
 * A 16-pixel button with the remove-filter icon that only stores its link.
 */
#include "linkremover.h"

LinkRemover::LinkRemover(QuerLink *link, QWidget *parent)
    : QPushButton(parent)
    , m_link(link)
{
    setIcon(QIcon(QStringLiteral(":/images/remove-filter.png")));
    setMaximumSize(16, 16);
}
