#ifndef STATION_DBQUERYTEXTITEM_H
#define STATION_DBQUERYTEXTITEM_H

#include "rootitem.h"

#include <QGraphicsProxyWidget>
#include <QPointer>
#include <QTimer>

namespace station {

class Comm;
class ScadaScene;

// A database value text on a page: one number the server computes from the
// log database (an average, a difference, the time of the last change),
// asked for at creation and then every updateInterval minutes, and drawn
// through the item's label format as rich text.
class DbQueryTextItem : public QGraphicsProxyWidget, public RootItem {
    Q_OBJECT
public:
    DbQueryTextItem(ScadaScene *scene, DbQueryTextItemLoadData_t *record, Comm *comm);
    ~DbQueryTextItem() override;

    int type() const override { return UserType + 8; }
    DbQueryTextItemLoadData_t *dbqdata() const { return m_record; }
    void setDbItemdata(DbQueryTextItemLoadData_t *record) { m_record = record; }
    DbQueryTextItemLoadData_t *loadData() const { return m_record; }
    Comm *comm() const { return m_comm; }

    qint64 transactionNumber() const { return m_transNo; }
    QString displayText() const { return m_text; }
    int requestCount() const { return m_requests; }
    const QTimer *refreshTimer() const { return &m_timer; }
    // Milliseconds in one minute of updateInterval; tests shorten it.
    static void setMinuteMs(int ms);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void flipHorizontal(bool on);
    void flipVertical(bool on);

    // The label for a value: the one-value format, or the moment (ms since
    // the epoch) in the format between "%dt(" and ")".
    static QString labelFor(const QString &labelText, double value);

public slots:
    void requestValue();
    void responseValue(qint64 transaction, double value);
    void scadaobj_update(double curVal);

private:
    void applyFlips();

    DbQueryTextItemLoadData_t *m_record; // the page data's, not ours
    QPointer<Comm> m_comm;
    qint64 m_transNo = 0;
    QTimer m_timer;
    QString m_text;
    int m_requests = 0;
};

} // namespace station

#endif
