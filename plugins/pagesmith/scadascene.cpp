/*
 * Runs one editor page's scene, routing mouse presses by the current mode. An insert mode only
 * emits a signal asking the editing widget to create the item at the click. The move mode drags
 * the selection in 10 px steps and reports the old positions for undo on release. Items taken off
 * the page by undo commands are parked in a set, so that dropItems, which the destructor calls,
 * can free them with the page after first clearing them from the clipboard. The file, menu and
 * managers come from the editing widget or the project when there is one, else from objects the
 * scene makes once and owns, while updateOptions reads the page's display data to set the scene
 * size, the background and the label flags.
 */
#include "scadascene.h"

#include "gateclipboard.h"
#include "rootitem.h"
#include "scadafile.h"
#include "scadaitemgroup.h"
#include "scadamainwidget.h"
#include "tableitem.h"
#include "textitem.h"

#include "componentloader.h"
#include "programsettings.h"
#include "projectdata.h"
#include "uniqueidmanager.h"
#include "zentriplexproject.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>

namespace pagesmith {

namespace {
// The snap step in scene units, shared by gridedPt, the mouse drag, the arrow nudge and the
// background dot tile.
constexpr int Grid = 10;

// Reads the modifiers held right now rather than those stored in an event, so callers need no
// event at hand.
bool controlHeld()
{
    return QGuiApplication::keyboardModifiers() & Qt::ControlModifier;
}

// Item menu entries by index (the editing widget builds the menu in this order).
constexpr int MenuPaste = 2;
// The highest index used below, so contextMenuEvent's check that the menu has more entries than
// this keeps every lookup in range.
constexpr int MenuUngroup = 17;
// Entries turned off when the clicked item is a group, while Ungroup is turned on.
constexpr int GroupOnlyOff[] = {8, 9, 10, 11, 13, 14, 16};
} // namespace

ScadaScene::ScadaScene(QMenu *itemMenu, QMenu *sceneMenu, ScadaMainWidget *mainWidget, QObject *parent)
    : QGraphicsScene(parent)
    , m_mainWidget(mainWidget)
    , m_itemMenu(itemMenu)
    , m_sceneMenu(sceneMenu)
{
    init();
}

ScadaScene::ScadaScene(QObject *parent)
    : QGraphicsScene(parent)
    , m_mainWidget(qobject_cast<ScadaMainWidget *>(parent))
{
    init();
}

void ScadaScene::init()
{
    // A drag moves the whole selection on every mouse step and asks what is
    // under the mouse each time; a tree index would be rebuilt for the moved
    // items at every step. A page holds some hundreds of items at most.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

ScadaScene::~ScadaScene()
{
    // The items go while the scene they call into is still whole.
    dropItems();
}

// Removing from the scene hands ownership to the caller, so the set is what keeps the item
// reachable for dropItems to free later; an item not on this scene is parked all the same.
void ScadaScene::parkItem(QGraphicsItem *item)
{
    if (!item)
        return;
    if (item->scene() == this)
        removeItem(item);
    m_parked.insert(item);
}

void ScadaScene::unparkItem(QGraphicsItem *item)
{
    if (!item)
        return;
    // Taken out of the set first; an item already on this scene is not added a second time.
    m_parked.remove(item);
    if (item->scene() != this)
        addItem(item);
}

void ScadaScene::discardItem(QGraphicsItem *item)
{
    // On a page, or inside a group that frees it with itself.
    if (!item || item->scene() || item->parentItem())
        return;
    m_parked.remove(item);
    // The clipboard and the note list drop the pointer before the delete, so neither keeps a
    // dangling entry.
    GateClipBoard::forgetItems({item});
    if (item->type() == TextItem::Type)
        m_notes.removeAll(static_cast<TextItem *>(item));
    delete item;
}

void ScadaScene::dropItems()
{
    // The clipboard must not paste items that go with this page.
    const QList<QGraphicsItem *> parked = m_parked.values();
    // The parked items were copied above because the set is emptied before the deletes. The
    // clipboard forgets both kinds before clear() deletes the items on the page and qDeleteAll the
    // parked ones, and the note list is emptied since its entries are among them.
    GateClipBoard::forgetItems(items());
    GateClipBoard::forgetItems(parked);
    m_parked.clear();
    m_notes.clear();
    clear();
    qDeleteAll(parked);
}

// Example: (27.9, -15.7) gives the ints 27 and -15, then 20 and -10, so negative points move up
// toward zero, not down.
QPoint ScadaScene::gridedPt(const QPointF &p) const
{
    // int() truncates toward zero, and so does integer division.
    return QPoint(int(p.x()) / Grid * Grid, int(p.y()) / Grid * Grid);
}

// A file set with setFile wins over the editing widget's; with neither the result is null.
ScadaFile *ScadaScene::file() const
{
    if (m_file)
        return m_file;
    return m_mainWidget ? m_mainWidget->file() : nullptr;
}

ScaFileData *ScadaScene::fileData() const
{
    ScadaFile *page = file();
    return page ? page->fileData() : nullptr;
}

// The scene's own menu is created on the first call and kept, so later calls return the same one.
QMenu *ScadaScene::getItemMenu()
{
    if (m_itemMenu)
        return m_itemMenu;
    if (!m_ownItemMenu)
        m_ownItemMenu = std::make_unique<QMenu>();
    return m_ownItemMenu.get();
}

// The project's manager when the page belongs to a project, otherwise one made on the first call
// and returned again afterwards.
ProjectDeck::UniqueIDManager *ScadaScene::IdManager()
{
    ScadaFile *page = file();
    if (page && page->project())
        return page->project()->blockNumberManager();
    if (!m_ownIdManager)
        m_ownIdManager = std::make_unique<ProjectDeck::UniqueIDManager>();
    return m_ownIdManager.get();
}

ProjectDeck::ComponentLoader *ScadaScene::componentLoader()
{
    ScadaFile *page = file();
    if (page && page->project())
        return page->project()->componentLoader();
    // The folder is chosen only when this loader is made; it is not reloaded if the page's folder
    // changes later.
    if (!m_ownComponentLoader) {
        // A page edited alone finds its components in the library folder.
        m_ownComponentLoader = std::make_unique<ProjectDeck::ComponentLoader>();
        // A page whose project closed keeps that project's components.
        const QString projectComponents = page ? page->componentsFolder() : QString();
        const QString libDir = ProgramSettings::instance()->getLibDir();
        // The project's components folder goes first, the library folder is used only without it,
        // and with neither the loader stays empty.
        if (!projectComponents.isEmpty())
            m_ownComponentLoader->loadFolder(projectComponents);
        else if (!libDir.isEmpty())
            m_ownComponentLoader->loadFolder(libDir);
    }
    return m_ownComponentLoader.get();
}

QGraphicsItem *ScadaScene::myItemAt(const QPointF &pos) const
{
    // Tests bounding rectangles, not shapes, and takes the topmost hit, which can be a child
    // inside a group; null on empty space.
    const QList<QGraphicsItem *> found = items(pos, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder, QTransform());
    return found.isEmpty() ? nullptr : found.first();
}

bool ScadaScene::isItemChange(int type) const
{
    // True as soon as one selected item has the type; an empty selection gives false.
    for (QGraphicsItem *item : selectedItems()) {
        if (item->type() == type)
            return true;
    }
    return false;
}

void ScadaScene::emitModified()
{
    if (m_mainWidget)
        emit m_mainWidget->modified();
}

bool ScadaScene::isPropertyKind(int type)
{
    // Five kinds, UserType+5 through UserType+9 inclusive; ScadaObject's Type, UserType+5, is the
    // first of them.
    return type >= QGraphicsItem::UserType + 5 && type <= QGraphicsItem::UserType + 9;
}

void ScadaScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    const QPointF pos = event->scenePos();
    // Stored for every button, since mouseMoveEvent measures its grid steps from this point.
    m_pressPoint = gridedPt(pos);
    if (event->button() != Qt::LeftButton) {
        QGraphicsScene::mousePressEvent(event);
        return;
    }
    switch (m_mode) {
    case AddObjectMode:
        // Insert modes only emit; whoever handles the signal makes the item.
        emit itemInserted(m_itemType, pos);
        break;
    case AddTextMode:
        emit textInserted(pos, QStringLiteral("Note..."));
        break;
    case AddSchedulerMode:
        emit schedularInserted(pos);
        break;
    case AddRTChartMode:
        emit rtchartInserted(pos);
        break;
    case AddDbQueryTextMode:
        emit dbqTextInserted(pos);
        break;
    case AddTableMode:
        emit tableInserted(pos);
        break;
    case ObjectMoveMode:
        // A press on empty space switches to rubber band selection, and mouseReleaseEvent switches
        // back to the move mode.
        if (!myItemAt(pos)) {
            m_mode = RubberBandMode;
            QGraphicsScene::mousePressEvent(event);
            return;
        }
        // The base handling runs first so the clicked item is selected before the old positions
        // are taken; they go with the selection in the undo signal at release.
        QGraphicsScene::mousePressEvent(event);
        m_oldPositions.clear();
        for (QGraphicsItem *item : selectedItems())
            m_oldPositions.append(item->pos());
        // Marks the page modified on every press on an item, whether it then moves or not.
        emitModified();
        return;
    case RubberBandMode:
        QGraphicsScene::mousePressEvent(event);
        return;
    default:
        // A resizing item owns the mouse.
        return;
    }
    // The insert modes.
    QGraphicsScene::mousePressEvent(event);
    emitModified();
}

void ScadaScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_mode != ObjectMoveMode) {
        QGraphicsScene::mouseMoveEvent(event);
        return;
    }
    // A note hovered on its resize corner resizes itself.
    QGraphicsItem *under = myItemAt(event->scenePos());
    // Decided by the cursor the item shows, so any item that shows this cursor gets the plain base
    // handling here.
    if (under && under->cursor().shape() == Qt::SizeFDiagCursor) {
        QGraphicsScene::mouseMoveEvent(event);
        return;
    }
    const QList<QGraphicsItem *> selection = selectedItems();
    // With no button held this is a hover, which must move nothing.
    if (selection.isEmpty() || event->buttons() == Qt::NoButton) {
        QGraphicsScene::mouseMoveEvent(event);
        return;
    }
    // Grid steps keep a group's inner offsets; a single item lands on the grid.
    const QPoint g = gridedPt(event->scenePos());
    // Example: a press at (23,47) was stored as (20,40); the mouse at (58,49) grids to (50,40), so
    // each item moves by (30,0). A lone item at (12,5) goes to (42,5) and then snaps to (40,0).
    const QPoint step = g - m_pressPoint;
    for (QGraphicsItem *item : selection) {
        QPoint p = item->pos().toPoint() + step;
        if (selection.size() == 1)
            p = QPoint(p.x() / Grid * Grid, p.y() / Grid * Grid);
        item->setPos(p);
    }
    // Without advancing the press point, the same offset would be added again on every move event.
    m_pressPoint = g;
}

void ScadaScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    switch (m_mode) {
    case ObjectMoveMode:
        // The undo signal is sent only when the left button is released over an item, with the
        // positions taken at press.
        if (event->button() == Qt::LeftButton && myItemAt(event->scenePos())) {
            const QList<QGraphicsItem *> moved = selectedItems();
            if (!moved.isEmpty())
                emit itemMoved(moved, m_oldPositions);
        }
        break;
    case RubberBandMode:
        m_mode = ObjectMoveMode;
        break;
    case AddObjectMode:
        // Ctrl+click goes on inserting the same component.
        if (!controlHeld())
            m_mode = ObjectMoveMode;
        break;
    default:
        break;
    }
    // The widget follows the selection after every release, whatever the mode.
    if (m_mainWidget)
        m_mainWidget->followSelection();
    QGraphicsScene::mouseReleaseEvent(event);
}

bool ScadaScene::isEditingInPlace() const
{
    if (m_textEditing)
        return true;
    // A table whose cells are open for typing has the focus.
    const QGraphicsItem *focus = focusItem();
    return focus && focus->type() == TableItem::Type && !static_cast<const TableItem *>(focus)->isEditingLocked();
}

void ScadaScene::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool editKey = key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up
                         || key == Qt::Key_Down;
    // The note or cell being edited takes Delete and the arrows for its text.
    if (!editKey || isEditingInPlace()) {
        QGraphicsScene::keyPressEvent(event);
        return;
    }
    // Delete only emits; the handler of the signal removes the selection.
    if (key == Qt::Key_Delete) {
        emit itemsDeleted();
        return;
    }
    const QList<QGraphicsItem *> selection = selectedItems();
    if (selection.isEmpty()) {
        QGraphicsScene::keyPressEvent(event);
        return;
    }
    // Positions are taken before any item moves, so the undo signal gets where this nudge started.
    QList<QPointF> before;
    for (QGraphicsItem *item : selection)
        before.append(item->pos());
    for (QGraphicsItem *item : selection) {
        // Ctrl nudges by one unit, otherwise by a grid step; the step is added to the position, so
        // an item off the grid stays off it.
        const int step = controlHeld() ? 1 : Grid;
        QPointF p = item->pos();
        if (key == Qt::Key_Left)
            p.rx() -= step;
        else if (key == Qt::Key_Right)
            p.rx() += step;
        else if (key == Qt::Key_Up)
            p.ry() -= step;
        else
            p.ry() += step;
        item->setPos(p);
    }
    if (m_mainWidget)
        m_mainWidget->followSelection();
    emit itemMoved(selection, before);
}

void ScadaScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    QMenu *menu = getItemMenu();
    const QList<QAction *> entries = menu->actions();
    if (entries.size() <= MenuUngroup) {
        // Not the editing widget's menu: nothing to switch.
        QGraphicsScene::contextMenuEvent(event);
        return;
    }
    // A right click on an item selects it only when nothing is selected yet. The group entries
    // follow the item's parent, or the item itself, which counts as a group when its data(0) is
    // true or it is a plain group.
    if (QGraphicsItem *item = myItemAt(event->scenePos())) {
        if (selectedItems().isEmpty())
            item->setSelected(true);
        QGraphicsItem *top = item->parentItem() ? item->parentItem() : item;
        const bool group = top->data(0).toBool() || top->type() == QGraphicsItemGroup::Type;
        for (int i : GroupOnlyOff)
            entries.at(i)->setEnabled(!group);
        entries.at(MenuUngroup)->setEnabled(group);
    }
    // With a selection the base class passes the event on to the items.
    if (!selectedItems().isEmpty()) {
        QGraphicsScene::contextMenuEvent(event);
        return;
    }
    // Empty page: only Paste is offered; the rest is put back afterwards.
    QList<bool> enabled;
    // Each entry's state is saved before it is turned off so it is put back as it was; Paste is
    // left as it stands.
    for (QAction *a : entries) {
        enabled.append(a->isEnabled());
        if (a != entries.at(MenuPaste))
            a->setEnabled(false);
    }
    menu->exec(event->screenPos());
    for (int i = 0; i < entries.size(); ++i) {
        if (i != MenuPaste)
            entries.at(i)->setEnabled(enabled.at(i));
    }
}

ScadaItemGroup *ScadaScene::createItemGroup(const QList<QGraphicsItem *> &items)
{
    // The common ancestor, found the way QGraphicsScene::createItemGroup does.
    QList<QGraphicsItem *> ancestors;
    int n = 0;
    // The first item's parents, nearest first, are the candidates for the common ancestor.
    if (!items.isEmpty()) {
        QGraphicsItem *parent = items.at(n++);
        while ((parent = parent->parentItem()))
            ancestors.append(parent);
    }
    QGraphicsItem *commonAncestor = nullptr;
    if (!ancestors.isEmpty()) {
        // Each further item walks up from itself until it meets a candidate; commonIndex restarts
        // at -1 per item, so the search always begins at the first candidate. One item without a
        // match ends the search with no ancestor.
        while (n < items.size()) {
            int commonIndex = -1;
            QGraphicsItem *parent = items.at(n++);
            do {
                const int index = ancestors.indexOf(parent, qMax(0, commonIndex));
                if (index != -1) {
                    commonIndex = index;
                    break;
                }
            } while ((parent = parent->parentItem()));
            if (commonIndex == -1) {
                commonAncestor = nullptr;
                break;
            }
            commonAncestor = ancestors.at(commonIndex);
        }
    }
    // With a single item, or items sharing no parent, commonAncestor stays null and the group is
    // added to the scene directly; otherwise it is made as the ancestor's child.
    auto *group = new ScadaItemGroup(this, commonAncestor);
    if (!commonAncestor)
        addItem(group);
    for (QGraphicsItem *item : items) {
        group->addToGroup(item);
        item->setGroup(group);
    }
    return group;
}

void ScadaScene::destroyItemGroup(ScadaItemGroup *group)
{
    if (!group)
        return;
    // Each child is taken out and deselected, so the freed items are not left selected once the
    // group is deleted.
    for (QGraphicsItem *child : group->childItems()) {
        group->removeFromGroup(child);
        child->setSelected(false);
    }
    removeItem(group);
    delete group;
}

QPointF ScadaScene::calcGroupPos(QGraphicsItemGroup *group) const
{
    return group->boundingRect().topLeft() - group->pos();
}

void ScadaScene::showNotes()
{
    // The walk stops at the first note that is already visible, so only the notes before it are
    // shown.
    for (TextItem *note : qAsConst(m_notes)) {
        QGraphicsItem *g = note->graphicsItem();
        if (g->isVisible())
            break;
        g->setVisible(true);
    }
}

void ScadaScene::hideNotes()
{
    // Likewise stops at the first note that is already hidden.
    for (TextItem *note : qAsConst(m_notes)) {
        QGraphicsItem *g = note->graphicsItem();
        if (!g->isVisible())
            break;
        g->setVisible(false);
    }
}

void ScadaScene::setNotesVisible(bool val)
{
    if (val)
        hideNotes();
    else
        showNotes();
}

QString ScadaScene::backgroundImagePath(const QString &bgImage) const
{
    ScadaFile *page = file();
    if (!page)
        return QString();
    // Inside a project the project folder, else the page's own folder.
    const QString folder = page->project() ? page->project()->projectDirectory()
                                           : QFileInfo(page->filePath()).absolutePath();
    // Example: folder /p and name img/a.png give /p/img/a.png, while ../x.png cleans to a path
    // outside /p/ and is refused with an empty result.
    const QString path = QDir::cleanPath(folder + QDir::separator() + bgImage);
    // The trailing slash keeps a sibling folder whose name starts with the same text, such as /p2,
    // from passing the check.
    const QString root = QDir::cleanPath(folder) + QLatin1Char('/');
    // The name comes from the page file: it stays inside the folder.
    if (!path.startsWith(root)) {
        qWarning() << "ScadaScene: background image outside the page's folder ignored:" << bgImage;
        return QString();
    }
    return path;
}

void ScadaScene::updateOptions()
{
    // Counted before the early return, so every call is counted, also one that changes nothing.
    ++m_optionsUpdates;
    ScadaFile *page = file();
    ScaFileData *data = fileData();
    if (!page || !data)
        return;
    const ProjectDisplayData_t &display = page->projectTree()->displayData;
    const SceneLoadData_t &sceneData = data->sceneData;
    const QColor bgColor(display.bgColor);
    // A custom page size from the page wins over the project's display size; a dialog page keeps
    // its current scene rectangle.
    const QSize size = sceneData.customPageSize ? sceneData.pageGeometry : QSize(display.width, display.height);
    if (sceneData.pageType != ScadaDialog)
        setSceneRect(0, 0, size.width(), size.height());
    QPixmap image;
    if (!sceneData.bgImage.isEmpty()) {
        const QString path = backgroundImagePath(sceneData.bgImage);
        // A name outside the folder gives an empty path and a file that fails to load leaves the
        // image null; both fall back to the grid tile below.
        if (!path.isEmpty() && !image.load(path))
            qWarning() << "ScadaScene: background image cannot be read, the page keeps its colour:" << path;
    }
    if (image.isNull()) {
        // One dot every 10 px, on the same grid as gridedPt(). Also for an
        // image that is missing: the stations then show the page's colour.
        QImage tile(Grid, Grid, QImage::Format_RGB32);
        tile.fill(bgColor);
        // The one black pixel is the tile's last, so as the brush repeats the tile the dots fall
        // at 9, 19, 29 and so on.
        tile.setPixel(Grid - 1, Grid - 1, 0xFF000000);
        setBackgroundBrush(QBrush(tile));
    } else {
        // The image is stretched to the page size, ignoring its aspect ratio.
        setBackgroundBrush(QBrush(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    // Set from the display data on each call, overwriting anything set through showBlockNumbers or
    // setShowTagNames.
    m_blockNumbersVisible = display.showBlockNo;
    m_tagNamesVisible = display.showTagNames;
}

} // namespace pagesmith
