#ifndef LINKREMOVER_H
#define LINKREMOVER_H

#include <QPushButton>

class QuerLink;

// The remove button in front of a saved query's link.
class LinkRemover : public QPushButton {
    Q_OBJECT

public:
    explicit LinkRemover(QuerLink *link, QWidget *parent = nullptr);

    QuerLink *link() const { return m_link; }

private:
    QuerLink *m_link;
};

#endif
