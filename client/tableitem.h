#ifndef STATION_TABLEITEM_H
#define STATION_TABLEITEM_H

#include "rootitem.h"

#include <QGraphicsProxyWidget>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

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
    // A cell template cut at its "${id}" parts; a tag part keeps the text of
    // the value it last showed.
    struct Piece {
        QString text; // the literal, or the value's text last shown
        int tagId = -1; // -1: literal text
        bool cached = false;
        quint32 type = 0;
        quint64 raw = 0;
    };
    struct Cell {
        QString text; // the template
        QList<Piece> pieces;
        bool hasTags = false;
        QString substituted; // with the values in
        bool built = false;
        QString lastSubstituted; // what was last evaluated, and what it gave
        QString lastResult;
        QString shown;
    };
    static QList<Piece> splitTemplate(const QString &cellTemplate);
    QString substitute(Cell &cell);
    // Empty when the page's pass ran out first.
    std::optional<QString> evaluateExpressions(const QString &substituted, const QString &cellTemplate);
    // Reads the piece's tag into its text; true when the text changed.
    bool tagText(Piece &piece);

    QList<QVector<Cell>> m_cells; // rows padded to the column count
    int m_updateCount = 0;
};

} // namespace station

#endif
