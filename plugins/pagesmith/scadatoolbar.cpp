#include "scadatoolbar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>

namespace {

QWidget *captionedPane(QWidget *page, QGridLayout *grid, int column, const QString &caption)
{
    auto *pane = new QWidget(page);
    pane->setMinimumHeight(30);
    auto *label = new QLabel(caption, page);
    QFont bold = label->font();
    bold.setWeight(75);
    label->setFont(bold);
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(pane, 0, column);
    grid->addWidget(label, 1, column);
    return pane;
}

} // namespace

ScadaToolBar::ScadaToolBar(QWidget *parent)
    : QWidget(parent)
{
    setMaximumHeight(90);
    auto *outer = new QGridLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    outer->addWidget(m_tabs);

    auto *insert = new QWidget;
    auto *insertGrid = new QGridLayout(insert);
    m_panes[StandardPane - 1] = captionedPane(insert, insertGrid, 0, tr("Standart"));
    insertGrid->setColumnStretch(1, 1);

    auto *format = new QWidget;
    auto *formatGrid = new QGridLayout(format);
    m_panes[FontPane - 1] = captionedPane(format, formatGrid, 0, tr("Font"));
    m_panes[AlignPane - 1] = captionedPane(format, formatGrid, 1, tr("Align"));
    formatGrid->setColumnStretch(2, 1);

    m_tabs->addTab(insert, tr("Insert"));
    m_tabs->addTab(format, tr("Format"));
    m_tabs->setCurrentIndex(0);
}

QWidget *ScadaToolBar::pane(int pane) const
{
    return pane >= FontPane && pane <= StandardPane ? m_panes[pane - 1] : nullptr;
}

void ScadaToolBar::addWidget(QWidget *widget, PaneName paneName)
{
    QWidget *target = pane(paneName);
    if (!target || !widget)
        return;
    auto *row = qobject_cast<QHBoxLayout *>(target->layout());
    if (!row) {
        row = new QHBoxLayout(target);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
    }
    row->addWidget(widget);
}

void ScadaToolBar::enableFontBar(bool enable)
{
    m_panes[FontPane - 1]->setEnabled(enable);
}
