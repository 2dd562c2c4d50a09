#ifndef CORE_NAVIGATIONWIDGET_H
#define CORE_NAVIGATIONWIDGET_H

#include <QHash>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QStackedWidget;

namespace Core {

class INavigationWidgetFactory;

// The navigation dock's content: a choice of the panes of the navigation
// factories in the object pool (by priority), each made when first shown.
class NavigationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NavigationWidget(QWidget *parent = nullptr);
    ~NavigationWidget() override;

    // Takes up factories added to the pool since the last call.
    void updateFactories();
    QList<INavigationWidgetFactory *> factories() const;
    void activate(INavigationWidgetFactory *factory);
    QWidget *currentPane() const;

private:
    void showIndex(int index);

    QComboBox *m_choice;
    QHBoxLayout *m_toolBar;
    QStackedWidget *m_stack;
    QList<QPointer<INavigationWidgetFactory>> m_factories;
    QHash<INavigationWidgetFactory *, QWidget *> m_panes;
};

} // namespace Core

#endif
