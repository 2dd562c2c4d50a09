#ifndef ACCESSDESK_SUBSCRIPTIONTREEVIEW_H
#define ACCESSDESK_SUBSCRIPTIONTREEVIEW_H

#include "mtreeview.h"

namespace accessdesk {

// The shared tree view with what the user manager's alarm lists add: "+" and
// "-" subscribe and unsubscribe, and a "Select All" action.
class SubscriptionTreeView : public MTreeView
{
    Q_OBJECT
public:
    explicit SubscriptionTreeView(QWidget *parent = nullptr);

    QAction *selectAllAction() const { return m_selectAll; }

public slots:
    void onSelectAll();

signals:
    void subscribeAlarmToUser();
    void unsubscribeAlarmFromUser();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *m_selectAll;
};

} // namespace accessdesk

#endif
