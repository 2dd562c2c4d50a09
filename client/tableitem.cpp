/*
 * Shows a page's tag table as a read-only QTableWidget held in a graphics proxy. init turns each
 * template row of the record into a row of cells and widget items. Each refresh pass goes through
 * scadaobj_update and readTagValues. Every tag piece is read through Comm; a cell's text is
 * rebuilt only when a piece changed, and "#{…}" expressions are evaluated only when that text
 * differs from the last one evaluated. Widget items are written only when the shown text changes.
 * The expression evaluator is created on first use and shares the scene's budget.
 */
#include "tableitem.h"

#include "comm.h"
#include "expressionevaluator.h"
#include "scadascene.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QTableWidget>

#include <cstring>

namespace station {

namespace {

const QString HeaderStyle = QStringLiteral(
    "QHeaderView::section{    background-color: QLinearGradient(x1:0, y1:0, x2:0, y2:2, stop:0 #263238, "
    "stop: 0.5 #546E7A, stop: 0.6 #78909C, stop:1 #B0BEC5);color: #FFFFFF; font: bold 8pt ; padding-left: "
    "4px; "
    "border: 1px solid #263238;} QTableView{alternate-background-color: #CFD8DC;background-color: #FFFFFF;}");

// The pattern is compiled once and shared. A capture holding a dot or comma fails toInt, so the
// piece falls back to id 0 and takes the same validity check.
const QRegularExpression &tagPattern()
{
    static const QRegularExpression re(QStringLiteral("\\$\\{([0-9.,]+)\\}"));
    return re;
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
    // qMax keeps the table at least 1 x 1 when the record's size is zero or negative.
    m_table->setGeometry(0, 0, qMax(1, scadaItemW()), qMax(1, scadaItemH()));
    setWidget(m_table);
    setGeometry(m_table->geometry());

    // An empty record gets a 3 x 3 grid of single spaces, written into the record itself.
    if (m_record->tableData.isEmpty()) {
        for (int r = 0; r < 3; ++r)
            m_record->tableData.append(
                QStringList { QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ") });
    }
    // The first row fixes the columns; a shorter row is padded with empty
    // cells and a longer one's extra cells are left out.
    const int columns = m_record->tableData.first().size();
    const int rows = m_record->tableData.size();
    m_cells.clear();
    for (const QStringList &row : qAsConst(m_record->tableData)) {
        // Default cells have empty text, so a padded cell shows nothing and has no pieces.
        QVector<Cell> cells(columns);
        for (int c = 0; c < columns && c < row.size(); ++c) {
            Cell &cell = cells[c];
            cell.text = row.at(c);
            // shown starts as what the widget item will display, so the first pass writes only
            // cells whose text changes.
            cell.shown = cell.text;
            // Any "${" marks a cell as tagged, even one that is not a valid tag. splitTemplate
            // then keeps such a part as literal text.
            cell.hasTags = cell.text.contains(QLatin1String("${"));
            if (cell.hasTags)
                cell.pieces = splitTemplate(cell.text);
        }
        m_cells.append(cells);
    }

    m_table->setColumnCount(columns);
    for (int c = 0; c < columns; ++c)
        m_table->setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    m_table->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        m_table->setVerticalHeaderItem(r, new QTableWidgetItem(QString()));
        for (int c = 0; c < columns; ++c)
            m_table->setItem(r, c, new QTableWidgetItem(m_cells.at(r).at(c).text));
    }
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    QHeaderView *vertical = m_table->verticalHeader();
    vertical->setCascadingSectionResizes(false);
    vertical->setProperty("showSortIndicator", false);
    vertical->setStretchLastSection(true);
    // Rows share the height of the view equally.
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
    for (int r = 0; r < m_cells.size(); ++r) {
        QVector<Cell> &row = m_cells[r];
        for (int c = 0; c < columns && c < row.size(); ++c) {
            Cell &cell = row[c];
            QString text = cell.hasTags ? substitute(cell) : cell.text;
            if (text.contains(QLatin1String("#{"))) {
                // The same text gives the same numbers: evaluate only when a
                // tag value changed it.
                if (text != cell.lastSubstituted) {
                    const std::optional<QString> result = evaluateExpressions(text, cell.text);
                    if (!result)
                        continue; // the page's pass ran out: the cell keeps its text
                    cell.lastSubstituted = text;
                    cell.lastResult = *result;
                }
                text = cell.lastResult;
            }
            // Widget items are touched only on a real change, which saves a repaint of every cell
            // on every pass.
            if (text != cell.shown) {
                cell.shown = text;
                if (QTableWidgetItem *item = m_table->item(r, c))
                    item->setText(text);
            }
        }
    }
}

// Example with 12 as a valid id: "T=${12} C" gives the literal "T=", a tag piece for 12, and the
// literal " C".
QList<TableItem::Piece> TableItem::splitTemplate(const QString &cellTemplate)
{
    QList<Piece> pieces;
    int from = 0;
    QRegularExpressionMatchIterator it = tagPattern().globalMatch(cellTemplate);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        bool ok = false;
        int id = match.captured(1).toInt(&ok, 10);
        if (!ok)
            id = 0;
        // A rejected match leaves from where it is, so its text joins the literal that follows.
        if (!TagIdCheck::isValidTagId(id))
            continue; // stays as written
        if (match.capturedStart() > from)
            pieces.append(Piece { cellTemplate.mid(from, match.capturedStart() - from), -1 });
        pieces.append(Piece { QString(), id });
        from = match.capturedEnd();
    }
    if (from < cellTemplate.size())
        pieces.append(Piece { cellTemplate.mid(from), -1 });
    return pieces;
}

QString TableItem::substitute(Cell &cell)
{
    // Every part is read (which also asks for the tag again); the text is
    // built anew only when one of them shows something else.
    bool changed = !cell.built;
    for (Piece &piece : cell.pieces) {
        if (piece.tagId >= 0)
            changed |= tagText(piece);
    }
    if (!changed)
        return cell.substituted;
    QString out;
    out.reserve(cell.text.size() + 16);
    for (const Piece &piece : qAsConst(cell.pieces))
        out += piece.text;
    cell.substituted = out;
    cell.built = true;
    return out;
}

QString TableItem::getResultString(const QString &cellTemplate)
{
    // The throwaway cell has no cached pieces, so every call reads each tag and builds the text
    // anew. If evaluation runs out, the substituted text is returned instead.
    Cell cell;
    cell.text = cellTemplate;
    cell.pieces = splitTemplate(cellTemplate);
    const QString result = substitute(cell);
    return result.contains(QLatin1String("#{")) ? evaluateExpressions(result, cellTemplate).value_or(result) : result;
}

std::optional<QString> TableItem::evaluateExpressions(const QString &substituted, const QString &cellTemplate)
{
    // Made on first use: a table without expressions needs no engine.
    if (!m_evaluator) {
        m_evaluator.reset(new ExpressionEvaluator);
        // Without a scene the evaluator gets a null budget.
        m_evaluator->setBudget(m_scene ? m_scene->expressionBudget() : nullptr);
    }
    // The expression keys come from the template, not from the text with values substituted.
    return m_evaluator->replaceExpressions(substituted, ExpressionEvaluator::expressionKeys(cellTemplate));
}

QString TableItem::getTagValueString(int tagId)
{
    // A fresh piece has no cache, so the value is always read and turned into text.
    Piece piece { QString(), tagId };
    tagText(piece);
    return piece.text;
}

bool TableItem::tagText(Piece &piece)
{
    QString text;
    const pEtiketItem_t *entry = nullptr;
    QVariant value;
    // Without a Comm, every tag shows the loading text.
    if (!m_comm) {
        text = tr("Loading..");
    } else {
        const unsigned int state
            = m_comm->bus_read_etiket_value(&value, static_cast<unsigned long>(piece.tagId));
        entry = m_comm->tagEntry(piece.tagId);
        // The states are checked in order: not yet received, then a state of -1 read as signed,
        // then an entry with a negative type. Each of these replaces the value with a status text.
        if (state == Comm::NotYetReceived)
            text = tr("Loading..");
        else if (qint32(state) == -1)
            text = tr("Not Allowed");
        else if (entry && qint32(entry->Type) < 0)
            text = tr("Disconnected");
    }
    // Status texts and entries that cannot be found are not cached. The piece reports a change
    // only when its text differs from the last one.
    if (!text.isNull() || !entry) {
        piece.cached = false;
        if (text.isNull())
            text = value.toString();
        if (text == piece.text)
            return false;
        piece.text = text;
        return true;
    }
    // Turning a value into text costs more than the rest of a cell: keep the
    // text while the entry's type and bytes stay.
    quint64 raw;
    memcpy(&raw, entry->buffer, sizeof raw);
    // The type and the first eight bytes of the entry's buffer together stand for the value. If
    // both match, the text from last time is kept.
    if (piece.cached && piece.type == entry->Type && piece.raw == raw)
        return false;
    piece.cached = true;
    piece.type = entry->Type;
    piece.raw = raw;
    piece.text = value.toString();
    return true;
}

void TableItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // Right-clicking an unselected table makes it the only selected item before the menu opens.
    if (!isSelected()) {
        if (scene())
            scene()->clearSelection();
        setSelected(true);
    }
    m_menu->exec(event->screenPos());
}

} // namespace station
