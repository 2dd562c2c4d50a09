/*
 * Runs a navigation bar whose pages live in a stacked widget, while m_pages holds each page's
 * large button and checkable action at the same position. Each action's data is its page's stack
 * index, and the exclusive action group turns a button click into a page switch. Every change to
 * the pages runs recalcPageList to renumber the actions and lay out the buttons, refillToolBar to
 * move pages beyond the shown rows onto the foot tool bar, and refillPagesMenu to rebuild the
 * visibility menu. Collapsing moves the header and the stack into a pop-up frame. Order,
 * visibility, rows and current page are saved to a versioned stream keyed by each action's object
 * name.
 */
#include "navbar.h"

#include <QAction>
#include <QActionGroup>
#include <QDataStream>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QSet>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QTextStream>
#include <QToolButton>
#include <QWidgetAction>

#include "navbarbutton.h"
#include "navbarheader.h"
#include "navbaroptionsdialog.h"
#include "navbarpagelistwidget.h"
#include "navbarsplitter.h"
#include "navbartitlebutton.h"
#include "navbartoolbar.h"

namespace {
// Written first by saveState; restoreState rejects any stream that does not start with it.
const qint32 kStateMagic = 0x4E426172; // "NBar"
}

// Returns the pages in the order of names, matched by action object name: a name no page has is
// skipped and a page no name lists is dropped, so pages a, b, c with names c, a give c, a.
QList<NavBarPage> sortNavBarPageList(const QList<NavBarPage> &pages, const QStringList &names)
{
    QList<NavBarPage> sorted;
    for (const QString &name : names) {
        for (const NavBarPage &page : pages) {
            if (page.action->objectName() == name) {
                sorted.append(page);
                break;
            }
        }
    }
    return sorted;
}

NavBar::NavBar(QWidget *parent, Qt::WindowFlags f)
    : QFrame(parent, f)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);

    m_header = new NavBarHeader(this);
    m_header->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_header->setMinimumHeight(m_headerHeight);

    m_stack = new QStackedWidget(this);
    m_pageList = new NavBarPageListWidget(this);
    // The splitter holds the stack above the page list; only the stack stretches, it cannot be
    // collapsed away, and dragging the handle moves in whole page-list rows.
    m_splitter = new NavBarSplitter(Qt::Vertical, this);
    m_splitter->addWidget(m_stack);
    m_splitter->addWidget(m_pageList);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setCollapsible(0, false);
    m_splitter->setIncrement(m_pageList->rowHeight());

    m_toolBar = new NavBarToolBar(this);
    m_toolBar->setMinimumHeight(m_pageList->rowHeight());

    m_actionGroup = new QActionGroup(this);
    m_actionGroup->setExclusive(true);
    m_pagesMenu = new QMenu(this);
    m_optionsAction = new QAction(tr("Options..."), this);

    // A hidden top-level pop-up that takes the header and the stack while the bar is collapsed;
    // its zero size tells showContentsPopup to size it on first show.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("navBarPopup"));
    m_popup->setFrameStyle(QFrame::Panel | QFrame::Plain);
    m_popup->resize(0, 0);
    m_popup->hide();
    m_popupLayout = new QGridLayout(m_popup);
    m_popupLayout->setSpacing(0);
    m_popupLayout->setContentsMargins(0, 0, 0, 0);
    // Rows 0 and 1 are kept for the header and the stack that setCollapsed places there; the size
    // grip in row 2 lets the user resize the pop-up.
    m_popupLayout->addWidget(new QSizeGrip(m_popup), 2, 0, Qt::AlignRight);

    m_titleButton = new NavBarTitleButton(this);
    m_titleButton->hide();

    // The expanding spacer comes first in every tool bar refill, pushing the page icons and the
    // menu button to the right end.
    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_spacerAction = new QWidgetAction(this);
    m_spacerAction->setDefaultWidget(spacer);
    m_menuButton = new QToolButton;
    m_menuButton->setMaximumWidth(16);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setMenu(m_pagesMenu);
    m_menuButtonAction = new QWidgetAction(this);
    m_menuButtonAction->setDefaultWidget(m_menuButton);

    connect(m_actionGroup, &QActionGroup::triggered, this, &NavBar::onClickPageButton);
    connect(
        m_pageList, &NavBarPageListWidget::buttonVisibilityChanged, this, &NavBar::onButtonVisibilityChanged);
    connect(m_pagesMenu, &QMenu::triggered, this, &NavBar::changePageVisibility);
    connect(m_titleButton, &QPushButton::clicked, this, &NavBar::showContentsPopup);
    connect(m_header, &NavBarHeader::buttonClicked, this, &NavBar::setCollapsed);

    // With no pages yet this leaves just the spacer and the menu button on the tool bar.
    refillToolBar(0);
    refillPagesMenu();
}

NavBar::~NavBar() = default;

QSize NavBar::sizeHint() const
{
    return QSize(180, 300);
}

// ---- pages -----------------------------------------------------------------

int NavBar::addPage(QWidget *page, const QString &text, const QIcon &icon)
{
    return insertPage(-1, page, text, icon);
}

int NavBar::insertPage(int index, QWidget *page, const QString &text, const QIcon &icon)
{
    // The page-N name comes from a counter that only grows, so each page keeps a unique name even
    // after removals; saveState, restoreState and the default order refer to pages by it.
    auto *action = new QAction(this);
    action->setObjectName(QStringLiteral("page-%1").arg(m_pageCounter));
    action->setCheckable(true);
    action->setText(text);
    action->setIcon(icon);

    auto *button = new NavBarButton(m_pageList);
    button->setDefaultAction(action);
    button->setToolButtonStyle(m_collapsed ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setToolTip(m_collapsed ? text : QString());
    button->setAutoRaise(true);
    button->setIconSize(m_largeIconSize);
    // The button starts in the row just below the visible pages, counted before this page joins
    // m_pages; recalcPageList then lays the buttons out again.
    button->setGeometry(
        0, m_pageList->rowHeight() * visiblePageCount(), m_pageList->width(), m_pageList->rowHeight());
    button->show();

    // Kept to tell whether the insert moved the current index: the first page makes it 0, and
    // inserting before the current page shifts it up by one while the same widget stays current.
    const int oldCurrent = m_stack->currentIndex();
    NavBarPage p { button, action };
    int stackIndex;
    if (index < 0 || index >= m_pages.size()) {
        // beyond the last page appends, in the stack, the pages and the order alike
        action->setData(m_pages.size());
        stackIndex = m_stack->addWidget(page);
        m_pages.append(p);
        m_defaultOrder.append(action->objectName());
    } else {
        stackIndex = m_stack->insertWidget(index, page);
        m_pages.insert(index, p);
        m_defaultOrder.insert(index, action->objectName());
    }
    ++m_pageCounter;

    // The stack is non-empty here, so its current index is valid; checking that page's action
    // keeps the exclusive group and the header on the shown page.
    m_pages.at(m_stack->currentIndex()).action->setChecked(true);
    m_actionGroup->addAction(action);
    setHeaderText(m_pages.at(m_stack->currentIndex()).action->text());

    // Renumbers every action's data to its new position, since an insert shifts the pages after
    // it.
    recalcPageList(false);
    refillToolBar(visibleRows());
    refillPagesMenu();
    // E.g. the first page added, or a page inserted before the current one, emits currentChanged
    // with the new index.
    if (m_stack->currentIndex() != oldCurrent)
        emit currentChanged(m_stack->currentIndex());
    return stackIndex;
}

void NavBar::removePage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    // Taken before the removal so the page list can shrink below if fewer visible pages remain
    // than rows were shown.
    const int rows = visibleRows();
    const NavBarPage page = m_pages.at(index);
    // the content stays its owner's
    if (QWidget *w = m_stack->widget(index))
        m_stack->removeWidget(w);
    m_actionGroup->removeAction(page.action);
    delete page.button;
    delete page.action;
    m_pages.removeAt(index);
    if (index < m_defaultOrder.size())
        m_defaultOrder.removeAt(index);
    recalcPageList(false);
    if (m_pages.isEmpty()) {
        setHeaderText(QString());
    } else if (m_stack->currentIndex() >= 0) {
        const QAction *current = m_pages.at(m_stack->currentIndex()).action;
        setHeaderText(current->text());
        m_pages.at(m_stack->currentIndex()).action->setChecked(true);
    }
    // E.g. 4 rows shown and 3 visible pages left: the list shrinks to 3 rows.
    if (visiblePageCount() < rows)
        setVisibleRows(visiblePageCount());
    refillToolBar(visibleRows());
    refillPagesMenu();
}

int NavBar::count() const
{
    return m_stack->count();
}

int NavBar::currentIndex() const
{
    return m_stack->currentIndex();
}

QWidget *NavBar::currentWidget() const
{
    return m_stack->currentWidget();
}

int NavBar::indexOf(QWidget *widget) const
{
    return m_stack->indexOf(widget);
}

QWidget *NavBar::widget(int index) const
{
    return m_stack->widget(index);
}

QString NavBar::pageText(int index) const
{
    return m_pages.at(index).action->text();
}

QIcon NavBar::pageIcon(int index) const
{
    return m_pages.at(index).action->icon();
}

bool NavBar::isPageVisible(int index) const
{
    return m_pages.at(index).action->isVisible();
}

bool NavBar::isPageEnabled(int index) const
{
    return m_pages.at(index).action->isEnabled();
}

void NavBar::setPageText(int index, const QString &text)
{
    m_pages.at(index).action->setText(text);
}

void NavBar::setPageIcon(int index, const QIcon &icon)
{
    m_pages.at(index).action->setIcon(icon);
}

void NavBar::setPageEnabled(int index, bool enabled)
{
    m_pages.at(index).action->setEnabled(enabled);
}

void NavBar::setPageVisible(int index, bool visible)
{
    // Rows are read before the change so that hiding a page can shrink the list, as in removePage.
    const int rows = visibleRows();
    m_pages.at(index).action->setVisible(visible);
    m_pages.at(index).button->setVisible(visible);
    recalcPageList(false);
    refillToolBar(visibleRows());
    if (visiblePageCount() < rows)
        setVisibleRows(visiblePageCount());
}

int NavBar::visiblePageCount() const
{
    int n = 0;
    for (const NavBarPage &page : m_pages)
        if (page.action->isVisible())
            ++n;
    return n;
}

// ---- rows and layout -------------------------------------------------------

int NavBar::visibleRows() const
{
    // Whole rows only: a 100 px list with 33 px rows has 3 rows.
    return m_pageList->height() / m_pageList->rowHeight();
}

int NavBar::rowHeight() const
{
    return m_pageList->rowHeight();
}

void NavBar::setVisibleRows(int rows)
{
    // The count is clamped to 0 through the visible pages and the stack gets the rest: a 300 px
    // splitter, 33 px rows and a request for 4 rows with 3 visible pages give sizes 201 and 99.
    const int n = qBound(0, rows, visiblePageCount());
    const int h = m_pageList->rowHeight();
    m_splitter->setSizes({ m_splitter->height() - n * h, n * h });
}

void NavBar::setRowHeight(int height)
{
    const int h = qMax(3, height);
    // Read at the old height so the same number of rows is shown again afterwards.
    const int rows = visibleRows();
    // The collapsed strip is one pixel wider than a row: rows of 32 give 33.
    m_collapsedWidth = h + 1;
    m_pageList->setRowHeight(h);
    m_toolBar->setMinimumHeight(h);
    m_splitter->setIncrement(h);
    // Collapsed, the bar's width follows the new row height; expanded, the parts are placed again
    // for the new tool bar height.
    if (m_collapsed) {
        resize(m_collapsedWidth, this->height());
        setMaximumWidth(m_collapsedWidth);
    } else {
        resizeContent(size(), h);
    }
    setVisibleRows(rows);
}

QSize NavBar::smallIconSize() const
{
    return m_toolBar->iconSize();
}

void NavBar::setSmallIconSize(const QSize &size)
{
    m_toolBar->setIconSize(size);
    m_toolBar->setMinimumHeight(m_pageList->rowHeight());
}

void NavBar::setLargeIconSize(const QSize &size)
{
    m_largeIconSize = size;
    for (const NavBarPage &page : qAsConst(m_pages))
        page.button->setIconSize(size);
}

void NavBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The parts are placed by hand, not by a layout, so every resize must place them again.
    resizeContent(event->size(), m_pageList->rowHeight());
}

void NavBar::resizeContent(const QSize &size, int rowHeight)
{
    const QMargins m = contentsMargins();
    const int w = size.width();
    const int h = size.height();
    // box takes inclusive corners, hence the -1 on right and bottom edges.
    auto box = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); };
    // E.g. 180 x 300, 1 px margins, 32 px rows and a 26 px header give the header 1,1 to 178,26,
    // the splitter 1,27 to 178,266 and the tool bar 1,267 to 178,298; collapsed, the header sits
    // in the pop-up so the splitter starts at the top margin.
    if (m_showHeader && !m_collapsed) {
        m_header->setGeometry(box(m.left(), m.top(), w - m.right() - 1, m.top() + m_headerHeight - 1));
        m_splitter->setGeometry(
            box(m.left(), m.top() + m_headerHeight, w - m.right() - 1, h - rowHeight - m.bottom() - 1));
    } else {
        m_splitter->setGeometry(box(m.left(), m.top(), w - m.right() - 1, h - rowHeight - m.bottom() - 1));
    }
    m_toolBar->setGeometry(box(m.left(), h - rowHeight - m.bottom(), w - m.right() - 1, h - m.bottom() - 1));
}

void NavBar::recalcPageList(bool reorder)
{
    // The stack is rebuilt before the renumbering because reorderStackedWidget reads each action's
    // old stack index from its data.
    if (reorder)
        reorderStackedWidget();
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages.at(i).action->setData(i);
    // One row per visible page at most: 3 visible pages and 32 px rows cap the list at 96 px.
    m_pageList->setMaximumHeight(visiblePageCount() * m_pageList->rowHeight());
    m_pageList->layoutButtons(m_pageList->width());
}

void NavBar::reorderStackedWidget()
{
    // Empties the stack in its old order, then adds the widgets back in m_pages order;
    // removeWidget does not delete them, and the old current widget is found again by pointer
    // since its index may have changed.
    QWidget *current = m_stack->currentWidget();
    QList<QWidget *> widgets;
    while (m_stack->count() > 0) {
        QWidget *w = m_stack->widget(0);
        widgets.append(w);
        m_stack->removeWidget(w);
    }
    // each action still holds its page's stack position from before
    for (const NavBarPage &page : qAsConst(m_pages)) {
        const int at = page.action->data().toInt();
        if (at >= 0 && at < widgets.size())
            m_stack->addWidget(widgets.at(at));
    }
    if (current)
        m_stack->setCurrentWidget(current);
}

void NavBar::onButtonVisibilityChanged(int visCount)
{
    refillToolBar(visCount);
    // Collapsing and expanding move and resize the parts, so row counts reported while
    // setCollapsed runs are not announced.
    if (!m_collapseInProgress)
        emit visibleRowsChanged(visCount);
}

void NavBar::refillToolBar(int visCount)
{
    // Rebuilt from scratch: spacer, every visible page past the first visCount as an icon, then
    // the menu button; with 5 visible pages and visCount 3, pages 4 and 5 become icons.
    m_toolBar->clear();
    m_toolBar->addAction(m_spacerAction);
    m_spacerAction->defaultWidget()->show();
    int visible = 0;
    for (const NavBarPage &page : qAsConst(m_pages)) {
        if (!page.action->isVisible())
            continue;
        if (visible >= visCount)
            m_toolBar->addAction(page.action);
        ++visible;
    }
    if (m_showOptionsMenu) {
        m_toolBar->addAction(m_menuButtonAction);
        m_menuButton->show();
    }
}

void NavBar::refillPagesMenu()
{
    // Options, a separator, then one checkable entry per page, hidden pages included, whose data
    // is that page's index for changePageVisibility.
    m_pagesMenu->clear();
    m_pagesMenu->addAction(m_optionsAction);
    m_pagesMenu->addSeparator();
    for (int i = 0; i < m_pages.size(); ++i) {
        QAction *entry = m_pagesMenu->addAction(m_pages.at(i).action->text());
        entry->setCheckable(true);
        entry->setChecked(m_pages.at(i).action->isVisible());
        entry->setData(i);
    }
}

void NavBar::changePageVisibility(QAction *action)
{
    // Every menu entry arrives here, so the Options entry is told apart by pointer first.
    if (action == m_optionsAction) {
        showOptionsDialog();
        return;
    }
    // The click has already toggled the entry's check, so it is the page's new visibility; the
    // index is checked against the current page count.
    bool ok = false;
    const int index = action->data().toInt(&ok);
    if (ok && index >= 0 && index < m_pages.size())
        setPageVisible(index, action->isChecked());
}

// ---- current page ----------------------------------------------------------

void NavBar::setHeaderText(const QString &text)
{
    m_header->setText(text);
    m_titleButton->setText(text);
}

void NavBar::showPage(int index)
{
    // Unlike onClickPageButton, this emits currentChanged even when index is already current.
    m_stack->setCurrentIndex(index);
    setHeaderText(m_pages.at(index).action->text());
    m_pages.at(index).action->setChecked(true);
    emit currentChanged(index);
}

void NavBar::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    showPage(index);
}

void NavBar::setCurrentWidget(QWidget *widget)
{
    // An empty bar is left alone, as showPage would read m_pages; a widget not in the stack leaves
    // the current index as it was and that page is shown again.
    if (m_pages.isEmpty())
        return;
    m_stack->setCurrentWidget(widget);
    setCurrentIndex(m_stack->currentIndex());
}

void NavBar::onClickPageButton(QAction *action)
{
    const int i = action->data().toInt();
    // Clicking the current page changes nothing, but in collapsed auto-pop-up mode the pop-up
    // still opens.
    if (i != m_stack->currentIndex() && i >= 0 && i < m_pages.size()) {
        m_stack->setCurrentIndex(i);
        setHeaderText(action->text());
        emit currentChanged(i);
    }
    if (m_autoPopup && m_collapsed)
        showContentsPopup();
}

// ---- collapse and expand ---------------------------------------------------

bool NavBar::showCollapseButton() const
{
    return m_header->button()->isVisible();
}

void NavBar::setShowCollapseButton(bool show)
{
    m_header->button()->setVisible(show);
}

void NavBar::setShowHeader(bool show)
{
    if (show == m_showHeader)
        return;
    m_showHeader = show;
    m_header->setVisible(show);
    resizeContent(size(), m_pageList->rowHeight());
}

void NavBar::setShowOptionsMenu(bool show)
{
    if (show == m_showOptionsMenu)
        return;
    m_showOptionsMenu = show;
    refillToolBar(visibleRows());
}

void NavBar::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    // Held for the whole switch so onButtonVisibilityChanged stays quiet while the parts move.
    m_collapseInProgress = true;
    m_collapsed = collapsed;

    if (collapsed) {
        for (const NavBarPage &page : qAsConst(m_pages)) {
            page.button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            page.button->setToolTip(page.action->text());
        }
        // Adding the header and the stack to the pop-up's grid takes them out of the bar; the
        // title button takes the stack's place at the top of the splitter.
        m_popupLayout->addWidget(m_header, 0, 0);
        m_popupLayout->addWidget(m_stack, 1, 0);
        m_splitter->insertWidget(0, m_titleButton);
        m_titleButton->show();
        m_splitter->setStretchFactor(0, 1);
        m_splitter->setStretchFactor(1, 0);
        m_splitter->setCollapsible(0, false);
        // Kept for expanding again and for sizing the pop-up.
        m_expandedWidth = width();
        resize(m_collapsedWidth, height());
        setMaximumWidth(m_collapsedWidth);
        m_header->button()->setText(QStringLiteral("\u00BB"));
    } else {
        m_popup->hide();
        for (const NavBarPage &page : qAsConst(m_pages)) {
            page.button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            page.button->setToolTip(QString());
        }
        // The width cap goes first, or the resize to the old width would be clamped.
        setMaximumWidth(QWIDGETSIZE_MAX);
        resize(m_expandedWidth, height());
        // Reparenting takes the title button out of the splitter and the header out of the pop-up;
        // reparented widgets are hidden, so each is hidden or shown explicitly afterwards.
        m_titleButton->setParent(this);
        m_titleButton->hide();
        m_splitter->insertWidget(0, m_stack);
        m_stack->show();
        m_header->setParent(this);
        m_header->setVisible(m_showHeader);
        m_header->button()->setText(QStringLiteral("\u00AB"));
    }

    m_splitter->hide();
    m_splitter->show();
    resizeContent(size(), m_pageList->rowHeight());
    m_collapseInProgress = false;
    emit stateChanged(collapsed);
}

void NavBar::showContentsPopup()
{
    // A pop-up still at its starting zero size gets the pre-collapse width and the bar's height;
    // later it keeps the size the user gave it.
    if (m_popup->width() < 1 || m_popup->height() < 1)
        m_popup->resize(m_expandedWidth, height());
    // The pop-up is a top-level window, so its position is the bar's top right corner in screen
    // coordinates.
    m_popup->move(mapToGlobal(QPoint(width(), 0)));
    m_popup->show();
}

void NavBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        m_popup->setStyleSheet(styleSheet());
    QFrame::changeEvent(event);
}

// ---- options and saved state -----------------------------------------------

int NavBar::showOptionsDialog()
{
    NavBarOptionsDialog dialog(this);
    dialog.setPageList(m_pages);
    dialog.setDefaultPageOrder(m_defaultOrder);
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        // pageList applies the ticks to the shared actions and buttons and returns the new order;
        // recalcPageList then rebuilds the stack from the actions' old indexes.
        m_pages = dialog.pageList();
        recalcPageList(true);
        refillToolBar(visibleRows());
        refillPagesMenu();
    }
    return result;
}

QByteArray NavBar::saveState(int version) const
{
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    // Layout: magic, version, visible rows, current index, page count, then each page's object
    // name and visibility in display order.
    out << kStateMagic << qint32(version) << qint32(visibleRows()) << qint32(currentIndex())
        << qint32(m_pages.size());
    for (const NavBarPage &page : m_pages)
        out << page.action->objectName() << page.action->isVisible();
    return state;
}

bool NavBar::restoreState(const QByteArray &state, int version)
{
    QDataStream in(state);
    qint32 magic = 0, savedVersion = 0, rows = 0, current = 0, n = 0;
    in >> magic >> savedVersion;
    // Any failed check returns false before anything changes; a state from another version is
    // rejected whole.
    if (in.status() != QDataStream::Ok || magic != kStateMagic || savedVersion != version)
        return false;
    in >> rows >> current >> n;
    // the list must name each of this bar's pages exactly once
    if (in.status() != QDataStream::Ok || rows > m_pages.size() || current >= m_pages.size()
        || n != m_pages.size())
        return false;
    QStringList names;
    QList<bool> visible;
    for (int i = 0; i < n; ++i) {
        QString name;
        bool vis = false;
        in >> name >> vis;
        names.append(name);
        visible.append(vis);
    }
    // Duplicates shrink the set: names a, a, b give a set of 2 against a list of 3.
    if (in.status() != QDataStream::Ok || QSet<QString>(names.begin(), names.end()).size() != names.size())
        return false;
    for (const QString &name : qAsConst(names)) {
        bool known = false;
        for (const NavBarPage &page : qAsConst(m_pages))
            known = known || page.action->objectName() == name;
        if (!known)
            return false;
    }

    // visible[i] was read with names[i], and after the sort page i carries names[i], so the flags
    // line up.
    m_pages = sortNavBarPageList(m_pages, names);
    for (int i = 0; i < m_pages.size(); ++i) {
        m_pages.at(i).action->setVisible(visible.at(i));
        m_pages.at(i).button->setVisible(visible.at(i));
    }
    // The stack is reordered before rows and current index are applied, since the saved index
    // refers to the new order; negative rows clamp to 0 and a negative current index is ignored.
    recalcPageList(true);
    refillToolBar(visibleRows());
    refillPagesMenu();
    setVisibleRows(rows);
    setCurrentIndex(current);
    return true;
}

QString NavBar::loadStyle(const QString &fileName)
{
    // A file that cannot be opened gives an empty string, with no error reported.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&file);
    return in.readAll();
}
