#ifndef ANIMATEDTREEVIEW_H
#define ANIMATEDTREEVIEW_H

#include <QTreeView>

#include "tsbackgroundanimation.h"

// A tree view with a busy animation behind its rows.
class AnimatedTreeView : public QTreeView, public TsBackgroundAnimation {
    Q_OBJECT

public:
    explicit AnimatedTreeView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif
