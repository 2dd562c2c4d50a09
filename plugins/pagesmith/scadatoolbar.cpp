/*
 * Builds the tool strip as a tab widget with an Insert page and a Format page, laid out by small
 * helpers that name and style each child. The constructor stores the three empty pane widgets in
 * m_panes, indexed by PaneName minus one, and pane and addWidget reach them only through that
 * array. addWidget gives a pane its row the first time it is used.
 */
#include "scadatoolbar.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTabWidget>

namespace {

// An empty named child of the page; it gets its layout only when addWidget first fills it.
QWidget *paneWidget(QWidget *page, const char *name)
{
    auto *pane = new QWidget(page);
    pane->setObjectName(QLatin1String(name));
    return pane;
}

QLabel *caption(QWidget *page, const char *name, const QString &text)
{
    auto *label = new QLabel(text, page);
    label->setObjectName(QLatin1String(name));
    QFont bold = label->font();
    bold.setWeight(75);
    label->setFont(bold);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QFrame *separator(QWidget *page, const char *name)
{
    auto *line = new QFrame(page);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Keeps the layout's default side and top margins but drops the bottom one, so the captions sit on
// the strip's lower edge.
QGridLayout *pageGrid(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    QMargins margins = grid->contentsMargins();
    margins.setBottom(0);
    grid->setContentsMargins(margins);
    return grid;
}

} // namespace

ScadaToolBar::ScadaToolBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ScadaToolBar"));
    setWindowTitle(tr("Form"));
    resize(1091, 79);
    // However much room the parent's layout offers, the strip stays at most 90 px tall.
    setMaximumHeight(90);
    auto *outer = new QGridLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    outer->addWidget(m_tabs, 0, 0);

    // The page is made without a parent because addTab below reparents it to the tab widget.
    auto *insert = new QWidget;
    insert->setObjectName(QStringLiteral("tab_3"));
    QGridLayout *insertGrid = pageGrid(insert);
    QWidget *standard = paneWidget(insert, "widget_standartButons");
    standard->setMinimumHeight(30);
    insertGrid->addWidget(standard, 0, 0);
    insertGrid->addWidget(separator(insert, "line_2"), 0, 1, 2, 1);
    // The expanding spacer pushes the pane and the separator to the left.
    insertGrid->addItem(new QSpacerItem(999, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    insertGrid->addWidget(caption(insert, "label_2", tr("Standart")), 1, 0);

    auto *format = new QWidget;
    format->setObjectName(QStringLiteral("tab_2"));
    QGridLayout *formatGrid = pageGrid(format);
    QWidget *font = paneWidget(format, "widget_fontButons");
    font->setMinimumHeight(30);
    // Font pane over rows 0-1 and columns 0-1 with its caption in row 2, separator in column 2
    // across all three rows, align pane in column 3 with its caption below, spacer in column 5.
    formatGrid->addWidget(font, 0, 0, 2, 2);
    formatGrid->addWidget(caption(format, "label", tr("Font")), 2, 0, 1, 2);
    formatGrid->addWidget(separator(format, "line"), 0, 2, 3, 1);
    QWidget *align = paneWidget(format, "widget_alignButons");
    formatGrid->addWidget(align, 0, 3, 2, 1);
    formatGrid->addWidget(caption(format, "label_3", tr("Align")), 2, 3);
    formatGrid->addItem(new QSpacerItem(1024, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 5, 2, 1);

    // The slot is the enum value minus one: FontPane 1 goes to slot 0, StandardPane 3 to slot 2.
    m_panes[FontPane - 1] = font;
    m_panes[AlignPane - 1] = align;
    m_panes[StandardPane - 1] = standard;

    m_tabs->addTab(insert, tr("Insert"));
    m_tabs->addTab(format, tr("Format"));
    m_tabs->setCurrentIndex(0);
}

// Any other int, such as 0 or 4, yields null instead of reading past the array.
QWidget *ScadaToolBar::pane(int pane) const
{
    return pane >= FontPane && pane <= StandardPane ? m_panes[pane - 1] : nullptr;
}

void ScadaToolBar::addWidget(QWidget *widget, PaneName paneName)
{
    QWidget *target = pane(paneName);
    if (!target || !widget)
        return;
    // The first widget added to a pane creates its zero-margin row; later ones find that row
    // through the pane's layout.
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
    // The added widgets are children of the pane through its layout, so they are enabled or
    // disabled together with it.
    m_panes[FontPane - 1]->setEnabled(enable);
}
