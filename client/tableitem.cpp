#include "tableitem.h"

#include "comm.h"
#include "expressionevaluator.h"
#include "scadascene.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QTableWidget>

namespace station {

namespace {

const QString HeaderStyle = QStringLiteral(
    "QHeaderView::section{    background-color: QLinearGradient(x1:0, y1:0, x2:0, y2:2, stop:0 #263238, "
    "stop: 0.5 #546E7A, stop: 0.6 #78909C, stop:1 #B0BEC5);color: #FFFFFF; font: bold 8pt ; padding-left: "
    "4px; "
    "border: 1px solid #263238;} QTableView{alternate-background-color: #CFD8DC;background-color: #FFFFFF;}");

const QRegularExpression &tagPattern()
{
    static const QRegularExpression re(QStringLiteral("\\$\\{([0-9.,]+)\\}"));
    return re;
}

// The end of the "#{" expression starting at from: its matching "}", so an
// expression may hold blocks of its own; -1 when it is not closed.
int expressionEnd(const QString &text, int from)
{
    int depth = 1;
    for (int i = from + 2; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('{')) {
            ++depth;
        } else if (text.at(i) == QLatin1Char('}') && --depth == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

TableItem::TableItem(ScadaScene *scene, TableItemLoadData_t *record)
    : RootItem(record->rootData)
    , m_record(record)
    , m_scene(scene)
{
    setScadaItemType(ITEM_TABLE);
    init();
}

TableItem::~TableItem() = default;

void TableItem::init()
{
    setScadaItemType(ITEM_TABLE);
    setFlags(QGraphicsItem::GraphicsItemFlags(0x10007));
    setAcceptHoverEvents(true);
    m_menu.reset(new QMenu);

    m_table = new QTableWidget;
    m_table->setGeometry(0, 0, qMax(1, scadaItemW()), qMax(1, scadaItemH()));
    setWidget(m_table);
    setGeometry(m_table->geometry());

    if (m_record->tableData.isEmpty()) {
        for (int r = 0; r < 3; ++r)
            m_record->tableData.append(
                QStringList { QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ") });
    }
    // The first row fixes the columns; a shorter row is padded with empty
    // cells and a longer one's extra cells are left out.
    const int columns = m_record->tableData.first().size();
    const int rows = m_record->tableData.size();
    m_templates.clear();
    for (const QStringList &row : qAsConst(m_record->tableData)) {
        QStringList cells = row.mid(0, columns);
        while (cells.size() < columns)
            cells.append(QString());
        m_templates.append(cells);
    }
    m_lastSubstituted.fill(QString(), rows * columns);
    m_lastResult.fill(QString(), rows * columns);

    m_table->setColumnCount(columns);
    for (int c = 0; c < columns; ++c)
        m_table->setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    m_table->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        m_table->setVerticalHeaderItem(r, new QTableWidgetItem(QString()));
        for (int c = 0; c < columns; ++c)
            m_table->setItem(r, c, new QTableWidgetItem(m_templates.at(r).at(c)));
    }
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    QHeaderView *vertical = m_table->verticalHeader();
    vertical->setCascadingSectionResizes(false);
    vertical->setProperty("showSortIndicator", false);
    vertical->setStretchLastSection(true);
    vertical->setSectionResizeMode(QHeaderView::Stretch);
    updateStyles();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TableItem::updateStyles()
{
    m_table->setStyleSheet(HeaderStyle);
}

QRectF TableItem::boundingRect() const
{
    return QRectF(0, 0, scadaItemW(), scadaItemH());
}

void TableItem::scadaobj_update()
{
    ++m_updateCount;
    readTagValues();
}

void TableItem::readTagValues()
{
    const int columns = m_table->columnCount();
    for (int r = 0; r < m_templates.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString text = getResultString(m_templates.at(r).at(c));
            QTableWidgetItem *cell = m_table->item(r, c);
            if (cell && cell->text() != text)
                cell->setText(text);
        }
    }
}

QString TableItem::getResultString(const QString &cellTemplate)
{
    QString result = cellTemplate;
    if (cellTemplate.contains(QLatin1String("${"))) {
        QRegularExpressionMatchIterator it = tagPattern().globalMatch(cellTemplate);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            bool ok = false;
            int id = match.captured(1).toInt(&ok, 10);
            if (!ok)
                id = 0;
            if (!TagIdCheck::isValidTagId(id))
                continue; // stays as written
            result.replace(match.captured(0), getTagValueString(id));
        }
    }
    if (!result.contains(QLatin1String("#{")))
        return result;
    // One cache line per distinct text: the same substituted text gives the
    // same numbers until a tag value changes it.
    const int slot = int(qHash(cellTemplate) % uint(qMax(1, m_lastSubstituted.size())));
    if (!m_lastSubstituted.isEmpty() && m_lastSubstituted.at(slot) == result)
        return m_lastResult.at(slot);
    const QString substituted = result;
    for (int at = substituted.indexOf(QLatin1String("#{")); at >= 0;) {
        const int end = expressionEnd(substituted, at);
        if (end < 0)
            break;
        if (end > at + 2) {
            // Made on first use: a table without expressions needs no engine.
            if (!m_evaluator)
                m_evaluator.reset(new ExpressionEvaluator);
            const QString whole = substituted.mid(at, end - at + 1);
            const double value = m_evaluator->evaluate(whole.mid(2, whole.size() - 3));
            result.replace(whole, QString::number(value, 'f', 2));
        }
        at = substituted.indexOf(QLatin1String("#{"), end + 1);
    }
    if (!m_lastSubstituted.isEmpty()) {
        m_lastSubstituted[slot] = substituted;
        m_lastResult[slot] = result;
    }
    return result;
}

QString TableItem::getTagValueString(int tagId)
{
    if (!m_comm)
        return tr("Loading..");
    QVariant value;
    const unsigned int state = m_comm->bus_read_etiket_value(&value, static_cast<unsigned long>(tagId));
    if (state == Comm::NotYetReceived)
        return tr("Loading..");
    if (qint32(state) == -1)
        return tr("Not Allowed");
    const pEtiketItem_t *entry = m_comm->tagEntry(tagId);
    if (entry && qint32(entry->Type) < 0)
        return tr("Disconnected");
    return value.toString();
}

void TableItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (!isSelected()) {
        if (scene())
            scene()->clearSelection();
        setSelected(true);
    }
    m_menu->exec(event->screenPos());
}

} // namespace station
