#ifndef STATION_SCADASCENE_H
#define STATION_SCADASCENE_H

#include <QColor>
#include <QFont>
#include <QGraphicsScene>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPointer>

#include "expressionbudget.h"

class FancyTabWidget;
class QCustomPlot;
class QMenu;
class ScaFileData;

namespace station {

// The graphics scene of one page; its items come from the page engine. It
// shares its interface with the editor's scene: the editing parts do nothing
// at run time.
class ScadaScene : public QGraphicsScene
{
    Q_OBJECT
public:
    // The editor's editing modes; a live scene stays in ScheduleItem's mode.
    enum Mode { InsertItem, InsertText, InsertSchedule, InsertChart, InsertDbqText, InsertTable,
                MoveItem, RubberBand, ResizeItem };

    ScadaScene(QMenu *itemMenu, QMenu *sceneMenu, FancyTabWidget *tabWidget, QObject *parent = nullptr);

    QMenu *itemMenu() const { return m_itemMenu; }
    QMenu *sceneMenu() const { return m_sceneMenu; }
    FancyTabWidget *tabWidget() const { return m_tabWidget; }

    QColor bgColor() const { return m_bgColor; }
    void setBgColor(const QColor &color);
    int sceneMode() const { return m_mode; }
    int itemType() const { return m_itemType; }
    bool showTagNames() const { return m_showTagNames; }
    void setShowTagNames(bool on) { m_showTagNames = on; }
    bool isBlockNumVisible() const { return m_blockNumbersVisible; }
    void showBlockNumbers(bool on) { m_blockNumbersVisible = on; }
    bool textEditingState() const { return m_textEditing; }
    void setTextEditingState(bool on) { m_textEditing = on; }
    ScaFileData *fileData() const { return m_fileData; }
    void setFileData(ScaFileData *data) { m_fileData = data; }
    void updateSvgRenderer() {}
    // Block numbers are the editor's: none at run time.
    QObject *IdManager() const { return nullptr; }
    QString notesImagePath() const { return m_notesImagePath; }
    QString notesStyle() const { return m_notesStyle; }
    QFont font() const { return m_font; }

    // The plot of the live chart under the mouse (set and cleared by the
    // chart); while set, the wheel belongs to the plot, not the page.
    QCustomPlot *hoveredPlot() const { return m_hoveredPlot; }
    void setHoveredPlot(QCustomPlot *plot) { m_hoveredPlot = plot; }

    // The 10 px grid point of a scene point (each coordinate towards zero).
    static QPoint gridedPt(const QPointF &point);
    bool isItemChange(int type) const;

    // What the "#{...}" expressions of this page may cost.
    ExpressionBudget *expressionBudget() { return &m_expressionBudget; }

public slots:
    void setSceneMode(Mode mode) { m_mode = mode; }
    void setItemType(int type) { m_itemType = type; }
    void updateOptions() {}

signals:
    // The editor's: never emitted at run time.
    void itemInserted(int itemType, QPointF pos);
    void textInserted(QPointF pos, QString text);
    void itemSelected(QGraphicsItem *item);
    void itemMoved(QList<QGraphicsItem *> itemlist, QList<QPointF> itemCoords);

private:
    QMenu *m_itemMenu;
    QMenu *m_sceneMenu;
    FancyTabWidget *m_tabWidget;
    ExpressionBudget m_expressionBudget;
    QCustomPlot *m_hoveredPlot = nullptr;
    int m_mode = InsertSchedule;
    int m_itemType = 0;
    QColor m_bgColor;
    bool m_showTagNames = false;
    bool m_blockNumbersVisible = false;
    bool m_textEditing = false;
    ScaFileData *m_fileData = nullptr;
    QString m_notesImagePath = QStringLiteral(":/images/notes.svg");
    QString m_notesStyle = QStringLiteral("yellow-notes");
    QFont m_font;
};

} // namespace station

#endif
