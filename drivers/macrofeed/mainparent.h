#ifndef MACROFEED_MAINPARENT_H
#define MACROFEED_MAINPARENT_H

#include "macroetiketitem.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace tagvaluebus {
class comm;
}

namespace macrofeed {

class modbusPoller;

// The macro driver: reads the channel ini once and builds the tag value bus,
// one interpreter per macro tag and the macro cycle.
class mainparent : public QObject
{
    Q_OBJECT

public:
    explicit mainparent(const QString &iniPath);
    ~mainparent() override;

    tagvaluebus::comm *bus() const { return mComm; }
    modbusPoller *poller() const { return mPoller; }

public slots:
    void aboutToGo() {}

private:
    tagvaluebus::comm *mComm = nullptr;
    modbusPoller *mPoller = nullptr;
    std::vector<std::unique_ptr<pEtiketMacroItem_t>> mItems;
};

} // namespace macrofeed

#endif
