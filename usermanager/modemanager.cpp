/*
 * Tracks the program's modes in a vector kept in the same order as the tabs of the FancyTabWidget,
 * so a vector index is also a tab index. Adding and removing a mode changes both at once. Tab
 * signals from the widget become currentModeAboutToChange and currentModeChanged with the matching
 * modes, and a mode's enabled changes are mirrored onto its tab. The last constructed manager is
 * the one instance() returns until it is destroyed.
 */
#include "modemanager.h"

#include "fancyactionbar.h"
#include "fancytabwidget.h"
#include "imode.h"
#include "mainwindow.h"

#include <QAction>
#include <QDebug>
#include <QMap>
#include <QShortcut>
#include <QSignalMapper>
#include <QVector>

#include <limits>

namespace accessdesk {

struct ModeManagerPrivate
{
    MainWindow *mainWindow = nullptr;
    FancyTabWidget *modeStack = nullptr;
    FancyActionBar *actionBar = nullptr;
    QMap<QAction *, int> actions;
    QVector<IMode *> modes;
    QSignalMapper *signalMapper = nullptr;
    // Stays -1 until the first tab change, so the first currentModeChanged carries a null old
    // mode.
    int oldCurrent = -1;
    bool startingUp = false;
    bool modeSelectorVisible = true;
};

namespace {
ModeManager *m_instance = nullptr;
}

ModeManager::ModeManager(MainWindow *mainWindow, FancyTabWidget *modeStack)
    : d(new ModeManagerPrivate)
{
    m_instance = this;
    d->mainWindow = mainWindow;
    d->modeStack = modeStack;
    d->signalMapper = new QSignalMapper(this);
    d->actionBar = new FancyActionBar(modeStack);
    // addWidget() inserts ahead of the last corner widget, which keeps this bar at the end.
    d->modeStack->addCornerWidget(d->actionBar);
    setModeSelectorVisible(true);
    connect(d->modeStack, &FancyTabWidget::currentAboutToShow, this, &ModeManager::currentTabAboutToChange);
    connect(d->modeStack, &FancyTabWidget::currentChanged, this, &ModeManager::currentTabChanged);
    connect(d->signalMapper, &QSignalMapper::mappedInt, this, &ModeManager::slotActivateMode);
}

ModeManager::~ModeManager()
{
    if (m_instance == this)
        m_instance = nullptr;
    delete d;
}

ModeManager *ModeManager::instance()
{
    return m_instance;
}

void ModeManager::objectAdded(IMode *mode)
{
    int index = 0;
    for (IMode *m : qAsConst(d->modes)) {
        // A new mode goes after every mode of strictly higher priority and before those of equal
        // priority. For example, priorities 10, 8, 5 and a new 8 give index 1, so the order
        // becomes 10, new 8, 8, 5.
        if (m->priority() > mode->priority())
            ++index;
    }
    d->modes.insert(index, mode);
    d->modeStack->insertTab(index, mode->widget(), mode->icon(), mode->displayName());
    // A mode disabled before it was added shows a disabled tab.
    d->modeStack->setTabEnabled(index, mode->isEnabled());

    auto *shortcut = new QShortcut(d->mainWindow);
    shortcut->setWhatsThis(tr("Switch to <b>%1</b> mode").arg(mode->displayName()));
    connect(mode, &IMode::enabledStateChanged, this, &ModeManager::enabledStateChanged);
}

void ModeManager::aboutToRemoveObject(QObject *object)
{
    for (int i = 0; i < d->modes.size(); ++i) {
        // Removing at the same index keeps the vector and the tabs aligned; an object not in the
        // list changes nothing.
        if (d->modes.at(i) == object) {
            d->modes.remove(i);
            d->modeStack->removeTab(i);
            return;
        }
    }
}

int ModeManager::indexOf(int id) const
{
    for (int i = 0; i < d->modes.size(); ++i) {
        if (d->modes.at(i)->id() == id)
            return i;
    }
    return -1;
}

void ModeManager::activateMode(int id)
{
    const int index = indexOf(id);
    if (index < 0) {
        qDebug() << "Warning, no such mode:" << id;
        return;
    }
    d->modeStack->setCurrentIndex(index);
}

IMode *ModeManager::currentMode() const
{
    const int index = d->modeStack->currentIndex();
    // A negative index or one past the list gives null.
    if (index < 0 || index >= d->modes.size())
        return nullptr;
    return d->modes.at(index);
}

IMode *ModeManager::modeWithId(int id) const
{
    const int index = indexOf(id);
    return index < 0 ? nullptr : d->modes.at(index);
}

QList<IMode *> ModeManager::modes() const
{
    return QList<IMode *>(d->modes.cbegin(), d->modes.cend());
}

void ModeManager::addAction(QAction *action, int priority)
{
    d->actions.insert(action, priority);
    int index = 0;
    // Counts the stored actions of strictly higher priority: with 5 and 1 stored, a new 3 goes to
    // index 1. Adding the same action again replaces its priority.
    for (int p : qAsConst(d->actions)) {
        if (p > priority)
            ++index;
    }
    d->actionBar->insertAction(index, action);
}

void ModeManager::addProjectSelector(QAction *action)
{
    d->actionBar->addProjectSelector(action);
    // A null key with the largest int counts as higher than every action in later inserts.
    d->actions.insert(nullptr, std::numeric_limits<int>::max());
}

void ModeManager::addWidget(QWidget *widget)
{
    // the action bar stays last
    const int count = d->modeStack->cornerWidgetCount();
    d->modeStack->insertCornerWidget(count > 0 ? count - 1 : 0, widget);
}

void ModeManager::setFocusToCurrentMode()
{
    IMode *mode = currentMode();
    if (!mode || !mode->widget())
        return;
    QWidget *widget = mode->widget();
    // Focus goes back to the child that last had it inside the page, or else to the page itself.
    if (QWidget *focus = widget->focusWidget())
        widget = focus;
    widget->setFocus(Qt::OtherFocusReason);
}

void ModeManager::setModeSelectorVisible(bool visible)
{
    d->modeSelectorVisible = visible;
    d->modeStack->setSelectionWidgetVisible(visible);
}

bool ModeManager::isModeSelectorVisible() const
{
    return d->modeSelectorVisible;
}

void ModeManager::handleStartup()
{
    d->startingUp = true;
}

void ModeManager::handleShutdown()
{
    d->startingUp = false;
}

void ModeManager::currentTabAboutToChange(int index)
{
    if (index < 0 || index >= d->modes.size())
        return;
    if (IMode *mode = d->modes.at(index))
        emit currentModeAboutToChange(mode);
}

void ModeManager::currentTabChanged(int index)
{
    if (index < 0 || index >= d->modes.size())
        return;
    IMode *mode = d->modes.at(index);
    // Read from the old index before it is replaced; after removals that index may be out of range
    // and give null.
    IMode *oldMode = (d->oldCurrent >= 0 && d->oldCurrent < d->modes.size()) ? d->modes.at(d->oldCurrent) : nullptr;
    d->oldCurrent = index;
    emit currentModeChanged(mode, oldMode);
}

void ModeManager::enabledStateChanged()
{
    auto *mode = qobject_cast<IMode *>(sender());
    const int index = d->modes.indexOf(mode);
    // Also covers a call with no sender, or one from a mode that was removed.
    if (!mode || index < 0)
        return;
    d->modeStack->setTabEnabled(index, mode->isEnabled());
    // A disabled current mode hands over to the first other enabled mode in tab order, highest
    // priority first. If there is none, the tab stays.
    if (mode == currentMode() && !mode->isEnabled()) {
        for (IMode *other : qAsConst(d->modes)) {
            if (other != mode && other->isEnabled()) {
                activateMode(other->id());
                break;
            }
        }
    }
}

} // namespace accessdesk
