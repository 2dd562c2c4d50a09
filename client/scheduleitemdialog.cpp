/*
 * Builds a scrollable list of ScheduleItemLine widgets over a caller-owned list of words.
 * setTagValues keeps a pointer to that list and creates one line per word. Through their signals,
 * lines can add a new line after themselves or ask to be removed. updateValues copies the lines'
 * words back into the list by position.
 */
#include "scheduleitemdialog.h"

#include "scheduleitemline.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace station {

ScheduleItemDialog::ScheduleItemDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ScheduleItemDialog"));
    setWindowTitle(tr("Schedule Configuration"));
    resize(778, 305);
    auto *grid = new QGridLayout(this);
    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget;
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    verticalLayout = new QVBoxLayout(scrollAreaWidgetContents);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(2);
    // The expanding spacer is added before any line, so it stays last and pushes the lines to the
    // top.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrollArea->setWidget(scrollAreaWidgetContents);
    grid->addWidget(scrollArea, 0, 0);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox, 1, 0);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ScheduleItemDialog::setTagValues(QList<unsigned long> &values)
{
    // Only the address is stored, so the list must outlive every later updateValues call.
    m_values = &values;
    createLines();
}

void ScheduleItemDialog::createLines()
{
    if (!m_values)
        return;
    ScheduleItemLine *previous = nullptr;
    // Each line is inserted after the previous one, so the line order matches the word order.
    for (unsigned long word : qAsConst(*m_values)) {
        previous = addNewLine(previous);
        previous->setValue(word);
    }
}

ScheduleItemLine *ScheduleItemDialog::addNewLine(ScheduleItemLine *after)
{
    auto *line = new ScheduleItemLine(scrollAreaWidgetContents);
    // Example: with lines [A, B] and after A, at is 1 and the new line goes between them. Layout
    // and list indices agree because only lines sit before the spacer.
    const int at = m_lines.indexOf(after) + 1; // 0 for none or a stranger
    // The spacer stays last: lines go in above it.
    verticalLayout->insertWidget(at, line);
    m_lines.insert(at, line);
    connect(line, &ScheduleItemLine::deleteMe, this, [this](ScheduleItemLine *l) { deleteLine(l); });
    connect(line, &ScheduleItemLine::newLine, this, &ScheduleItemDialog::addNewLine);
    return line;
}

void ScheduleItemDialog::deleteLine(ScheduleItemLine *line, bool all)
{
    // The last remaining line is kept unless all is set. deleteLater lets a line request its own
    // removal from inside its signal.
    if (!m_lines.contains(line) || (m_lines.size() == 1 && !all))
        return;
    verticalLayout->removeWidget(line);
    m_lines.removeOne(line);
    line->deleteLater();
}

void ScheduleItemDialog::updateValues()
{
    if (!m_values)
        return;
    // A deleted line leaves its word as it was.
    for (int i = 0; i < m_values->size() && i < m_lines.size(); ++i)
        (*m_values)[i] = m_lines.at(i)->getValue();
}

} // namespace station
