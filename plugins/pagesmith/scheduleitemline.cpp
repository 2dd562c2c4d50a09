/*
 * Builds one row widget: an add button, a remove button and a scheduler tag picker bound to the
 * shared tag model. Clicking add or remove only emits newLine or deleteMe with the row itself, and
 * the owning dialog creates or deletes rows. The tag id is passed straight through to the picker.
 * The picker's iAmInvalid signal marks the row invalid, and nothing here sets it back to valid.
 */
#include "scheduleitemline.h"

#include "schedulertagcombobox.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace pagesmith {

namespace {
// Parenting the button to the line makes Qt delete the button together with the line.
QToolButton *iconButton(QWidget *line, const char *name, const char *icon)
{
    auto *button = new QToolButton(line);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QLatin1String(icon)));
    return button;
}
} // namespace

QToolButton *lineAddButton(QWidget *line)
{
    return iconButton(line, "toolButton_add", ":/tageditor/images/add-icon.png");
}

QToolButton *lineRemoveButton(QWidget *line)
{
    return iconButton(line, "toolButton_remove", ":/images/remove-icon.png");
}

ScheduleItemLine::ScheduleItemLine(QStandardItemModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    resize(190, 22);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(2);
    row->setContentsMargins(3, 0, 3, 0);
    m_add = lineAddButton(this);
    m_remove = lineRemoveButton(this);
    m_combo = new SchedulerTagComboBox(this);
    m_combo->setObjectName(QStringLiteral("widget_combo"));
    row->addWidget(m_add);
    row->addWidget(m_remove);
    row->addWidget(m_combo);
    m_combo->setModel(model);
    // Column 1 is counted among the columns that the picker's filter keeps, not among the source
    // model's columns.
    m_combo->setModelColumn(1);
    // The picker emits iAmInvalid when setTagId names a tag that its scheduler filter hides.
    connect(m_combo, &SchedulerTagComboBox::iAmInvalid, this, &ScheduleItemLine::setInvalid);
    connect(m_add, &QToolButton::clicked, this, &ScheduleItemLine::on_toolButton_add_clicked);
    connect(m_remove, &QToolButton::clicked, this, &ScheduleItemLine::on_toolButton_remove_clicked);
}

void ScheduleItemLine::setTagId(int id)
{
    // An id that is missing from the model leaves the current selection as it was.
    m_combo->setCurrentTagId(id);
}

int ScheduleItemLine::getTagId() const
{
    return m_combo->getCurrentTagId();
}

void ScheduleItemLine::on_toolButton_add_clicked()
{
    emit newLine(this);
}

void ScheduleItemLine::on_toolButton_remove_clicked()
{
    emit deleteMe(this);
}

void ScheduleItemLine::setInvalid()
{
    m_valid = false;
}

} // namespace pagesmith
