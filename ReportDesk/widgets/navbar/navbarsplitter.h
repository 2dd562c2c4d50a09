#ifndef NAVBARSPLITTER_H
#define NAVBARSPLITTER_H

#include <QSplitter>
#include <QSplitterHandle>

// A handle that moves in whole rows of the page list below it.
class NavBarSplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    NavBarSplitterHandle(Qt::Orientation orientation, QSplitter *parent);

    int increment() const { return m_increment; }
    void setIncrement(int increment) { m_increment = increment; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_increment = 32;
    int m_pressOffset = 0;
};

// The splitter between the page stack (or the title button) and the page list.
class NavBarSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit NavBarSplitter(Qt::Orientation orientation, QWidget *parent = nullptr);

    int increment() const;
    void setIncrement(int increment);

protected:
    QSplitterHandle *createHandle() override;
};

#endif
