#ifndef FANCYACTIONBAR_H
#define FANCYACTIONBAR_H

#include <QWidget>

class QAction;
class QLayout;
class QVBoxLayout;

// A column of large action buttons for the corner of the side tab column.
class FancyActionBar : public QWidget
{
    Q_OBJECT
public:
    explicit FancyActionBar(QWidget *parent = nullptr);

    void paintEvent(QPaintEvent *event) override;
    // An index outside the column appends.
    void insertAction(int index, QAction *action);
    // Always at the top.
    void addProjectSelector(QAction *action);
    QLayout *actionsLayout() const;
    QSize minimumSizeHint() const override;

private:
    QVBoxLayout *m_actionsLayout;
};

#endif
