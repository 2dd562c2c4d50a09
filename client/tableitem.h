#ifndef STATION_TABLEITEM_H
#define STATION_TABLEITEM_H

#include "rootitem.h"

#include <QGraphicsProxyWidget>
#include <QStringList>
#include <QVector>

#include <memory>

class QMenu;
class QTableWidget;

namespace station {

class Comm;
class ExpressionEvaluator;
class ScadaScene;

// A tag table on a page: a read-only grid whose cell templates embed tag
// values as "${id}" and computed expressions as "#{expression}". The page
// engine rebuilds every cell from its template on each refresh.
class TableItem : public QGraphicsProxyWidget, public RootItem {
    Q_OBJECT
public:
    TableItem(ScadaScene *scene, TableItemLoadData_t *record);
    ~TableItem() override;

    int type() const override { return UserType + 11; }
    TableItemLoadData_t *tabledata() const { return m_record; }
    void setTabledata(TableItemLoadData_t *record) { m_record = record; }
    TableItemLoadData_t *loadData() const { return m_record; }
    void setCommInterface(Comm *comm) { m_comm = comm; }
    Comm *commInterface() const { return m_comm; }
    QTableWidget *tableWidget() const { return m_table; }

    void scadaobj_update();
    // Refresh passes seen.
    int updateCount() const { return m_updateCount; }

    void readTagValues();
    QString getResultString(const QString &cellTemplate);
    QString getTagValueString(int tagId);
    void updateStyles();

    QRectF boundingRect() const override;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    void init();

    TableItemLoadData_t *m_record; // the page data's, not ours
    ScadaScene *m_scene;
    QTableWidget *m_table = nullptr; // owned through the proxy
    Comm *m_comm = nullptr;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<ExpressionEvaluator> m_evaluator;
    QList<QStringList> m_templates;
    // Per cell: the text after the tag values went in, and what it gave, so
    // unchanged values cost no evaluation.
    QVector<QString> m_lastSubstituted;
    QVector<QString> m_lastResult;
    int m_updateCount = 0;
};

} // namespace station

#endif
