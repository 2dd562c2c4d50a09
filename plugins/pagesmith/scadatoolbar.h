#ifndef SCADATOOLBAR_H
#define SCADATOOLBAR_H

#include <QWidget>

class QHBoxLayout;
class QTabWidget;

// The panes of the tool bar a widget can be added to; int-based, as callers
// may pass values outside the three.
enum PaneName : int { FontPane = 1, AlignPane = 2, StandardPane = 3 };

// The page editor's tabbed tool strip: "Insert" holds the standard pane,
// "Format" the font and alignment panes. It owns no actions.
class ScadaToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit ScadaToolBar(QWidget *parent = nullptr);

    // Appends the widget to the pane's row; other pane values add nothing.
    void addWidget(QWidget *widget, PaneName pane);
    void enableFontBar(bool enable);
    // The pane widget; null for any other value.
    QWidget *pane(int pane) const;

private:
    QTabWidget *m_tabs = nullptr;
    QWidget *m_panes[3] = {};
};

#endif // SCADATOOLBAR_H
