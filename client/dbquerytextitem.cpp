#include "dbquerytextitem.h"

#include <QLabel>

namespace station {

DbQueryTextItem::DbQueryTextItem(ScadaScene *, DbQueryTextItemLoadData_t *record, Comm *comm)
    : RootItem(record->rootData)
    , m_record(record)
    , m_comm(comm)
{
    setScadaItemType(ITEM_DBQTEXT);
    setZValue(scadaItemZVal());
    auto *label = new QLabel(record->labelText);
    label->setStyleSheet(record->labelStyleSheet);
    label->setAttribute(Qt::WA_TranslucentBackground);
    setWidget(label);
    setGeometry(QRectF(0, 0, qMax(1, scadaItemW()), qMax(1, scadaItemH())));
    // Whole degrees here: the editor writes degrees for database texts.
    setRotation(correctAngle(scadaItemRotation()));
}

} // namespace station
