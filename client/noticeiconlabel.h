#ifndef STATION_NOTICEICONLABEL_H
#define STATION_NOTICEICONLABEL_H

#include <QLabel>

class QAction;
class QMenu;

namespace station {

class ScadaObject;

// The alarm mark on a component object: a right click on an active alarm
// offers its acknowledgement.
class NoticeIconLabel : public QLabel
{
    Q_OBJECT
public:
    explicit NoticeIconLabel(QWidget *parent = nullptr);

    void setParentObject(ScadaObject *object) { m_object = object; }
    void setNoticeIcon(QLatin1String path);
    // Its menu, made on first use.
    QMenu *menu();
    // A right click on the icon: an active alarm offers its acknowledgement.
    // The object passes its own clicks on; the icon is painted by it.
    void rightClicked(const QPoint &globalPos);
    // The alarm of the last right click.
    int alarmId() const { return m_alarmId; }

public slots:
    void onAckAction();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QMenu *m_menu = nullptr;
    QAction *m_ackAction = nullptr;
    ScadaObject *m_object = nullptr; // not owned
    int m_alarmId = -1;
};

} // namespace station

#endif
