/*
 * Builds a dialog with one tag picker line per scheduler tag inside a scroll area, and OK and
 * Cancel buttons that accept or reject it. setTagList stores the ids and creates the lines in the
 * same order. An empty list still gets one line, so the user always has a row to edit. getTagList
 * reads the ids back from whatever lines are shown at that moment. Each line's add and remove
 * buttons reach addNewLine and deleteLine through its signals.
 */
#include "scheduleitemdialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QScrollArea>

namespace pagesmith {

ScheduleItemDialog::ScheduleItemDialog(QStandardItemModel *model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    resize(297, 319);
    setWindowTitle(tr("Schedule Configuration"));
    auto *grid = new QGridLayout(this);
    auto *area = new QScrollArea(this);
    m_lines.build(area, 2);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(area, 0, 0);
    grid->addWidget(m_buttons, 1, 0);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ScheduleItemDialog::setTagList(const QList<int> &tags)
{
    m_tagList = tags;
    createLines();
}

QList<int> ScheduleItemDialog::getTagList()
{
    // Cleared first so that repeated calls return the current lines and do not append to an
    // earlier result.
    m_tagList.clear();
    for (ScheduleItemLine *line : m_lines.lines())
        m_tagList.append(line->getTagId());
    return m_tagList;
}

ScheduleItemLine *ScheduleItemDialog::addNewLine(ScheduleItemLine *w)
{
    auto *line = new ScheduleItemLine(m_model);
    m_lines.insertAfter(w, line);
    // A lambda is used because deleteLine takes a second, defaulted argument that a one-argument
    // signal cannot supply; every remove click deletes only the line itself.
    connect(line, &ScheduleItemLine::deleteMe, this, [this](ScheduleItemLine *l) { deleteLine(l); });
    connect(line, &ScheduleItemLine::newLine, this, &ScheduleItemDialog::addNewLine);
    return line;
}

void ScheduleItemDialog::deleteLine(ScheduleItemLine *line, bool all)
{
    m_lines.remove(line, all);
}

void ScheduleItemDialog::createLines()
{
    if (m_tagList.isEmpty()) {
        addNewLine(nullptr);
        return;
    }
    ScheduleItemLine *previous = nullptr;
    for (int id : qAsConst(m_tagList)) {
        // Each new line is inserted after the previous one, so the lines keep the order of
        // m_tagList.
        previous = addNewLine(previous);
        // An id the model does not know leaves this line's picker unchanged; a known id that is no
        // scheduler tag makes the line mark itself invalid.
        previous->setTagId(id);
    }
}

} // namespace pagesmith
