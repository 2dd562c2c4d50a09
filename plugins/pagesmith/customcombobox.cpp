#include "customcombobox.h"

#include <QEvent>

CustomComboBox::CustomComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::NoFocus);
    installEventFilter(this);
}

bool CustomComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && qobject_cast<QComboBox *>(watched)) {
        // Not accepted: the toolkit offers the turn to the parent widgets.
        event->ignore();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}
