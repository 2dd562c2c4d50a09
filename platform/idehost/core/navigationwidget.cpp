/*
 * Fills a combo box with the navigation factories found in the plug-in pool and shows the chosen
 * one's pane in a stack. updateFactories rebuilds the list and keeps the current choice. The
 * combo's index change drives showIndex, which creates each pane on first showing and caches it
 * per factory. Factories are held by QPointer, so a destroyed one reads as null.
 */
#include "navigationwidget.h"

#include "inavigationwidgetfactory.h"
#include "extensionsystem/pluginmanager.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace Core {

NavigationWidget::NavigationWidget(QWidget *parent)
    : QWidget(parent)
    , m_choice(new QComboBox(this))
    , m_toolBar(new QHBoxLayout)
    , m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("NavigationWidget"));
    auto *top = new QHBoxLayout;
    top->addWidget(m_choice, 1);
    top->addLayout(m_toolBar);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_stack, 1);
    connect(m_choice, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &NavigationWidget::showIndex);
    // Only a plug-in manager that exists at construction is watched; each factory added to it
    // later triggers a rebuild.
    if (auto *pm = ExtensionSystem::PluginManager::instance()) {
        connect(pm, &ExtensionSystem::PluginManager::objectAdded, this, [this](QObject *obj) {
            if (qobject_cast<INavigationWidgetFactory *>(obj))
                updateFactories();
        });
    }
}

NavigationWidget::~NavigationWidget()
{
    // Panes go before the factories that may track them.
    const QList<QWidget *> panes = m_panes.values();
    // Emptying the map first leaves no entry pointing at a pane while it is deleted.
    m_panes.clear();
    qDeleteAll(panes);
}

void NavigationWidget::updateFactories()
{
    QList<INavigationWidgetFactory *> found;
    {
        // The pool is read under its list lock; sorting and widget work happen after the lock is
        // released.
        QReadLocker lock(ExtensionSystem::PluginManager::listLock());
        for (QObject *obj : ExtensionSystem::PluginManager::allObjects()) {
            if (auto *f = Aggregation::query<INavigationWidgetFactory>(obj))
                found.append(f);
        }
    }
    // Highest priority first; the sort is stable, so equal priorities keep pool order.
    std::stable_sort(found.begin(), found.end(), [](INavigationWidgetFactory *a, INavigationWidgetFactory *b) {
        return a->priority() > b->priority();
    });
    INavigationWidgetFactory *current = m_factories.value(m_choice->currentIndex());
    // Blocked so that clearing and refilling the combo does not call showIndex for passing
    // indexes; showIndex runs once, after unblocking.
    QSignalBlocker block(m_choice);
    m_choice->clear();
    m_factories.clear();
    for (INavigationWidgetFactory *f : qAsConst(found)) {
        m_factories.append(f);
        m_choice->addItem(f->displayName());
        connect(f, &QObject::destroyed, this, [this, f] { m_panes.remove(f); }, Qt::UniqueConnection);
    }
    // The old choice keeps its selection at its new place: B at 1 moves to 2 when a
    // higher-priority factory arrives. With no old choice, or one no longer found (-1), index 0 is
    // chosen.
    const int index = current ? found.indexOf(current) : 0;
    m_choice->setCurrentIndex(qMax(0, index));
    block.unblock();
    showIndex(m_choice->currentIndex());
}

QList<INavigationWidgetFactory *> NavigationWidget::factories() const
{
    QList<INavigationWidgetFactory *> result;
    for (const auto &f : m_factories) {
        if (f)
            result.append(f);
    }
    return result;
}

void NavigationWidget::activate(INavigationWidgetFactory *factory)
{
    const int index = factories().indexOf(factory);
    if (index >= 0)
        m_choice->setCurrentIndex(index);
}

QWidget *NavigationWidget::currentPane() const
{
    return m_stack->currentWidget();
}

void NavigationWidget::showIndex(int index)
{
    // An out-of-range index or a destroyed factory gives null here.
    INavigationWidgetFactory *f = m_factories.value(index);
    if (!f)
        return;
    QWidget *pane = m_panes.value(f);
    if (!pane) {
        const NavigationView view = f->createWidget();
        // Nothing is cached when the factory gives no widget, so the next showing asks again.
        if (!view.widget)
            return;
        pane = new QWidget;
        auto *layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        if (!view.dockToolBarWidgets.isEmpty()) {
            auto *buttons = new QHBoxLayout;
            for (QToolButton *b : view.dockToolBarWidgets)
                buttons->addWidget(b);
            buttons->addStretch();
            layout->addLayout(buttons);
        }
        layout->addWidget(view.widget, 1);
        m_panes.insert(f, pane);
        m_stack->addWidget(pane);
    }
    m_stack->setCurrentWidget(pane);
}

} // namespace Core
