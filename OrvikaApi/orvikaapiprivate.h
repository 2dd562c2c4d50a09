#ifndef KAVO_MRTI_ORVIKAAPIPRIVATE_H
#define KAVO_MRTI_ORVIKAAPIPRIVATE_H

#include <QList>

namespace kavo {
namespace mRti {

namespace amb {
class Ambassador;
}
namespace srvr {
class ClientAcceptor;
}

// The facade's state. The acceptor lives until the program ends; the stations
// own their Ambassadors.
class OrvikaApiPrivate
{
public:
    srvr::ClientAcceptor *mAcceptor = nullptr;
    QList<amb::Ambassador *> mAmbVec;
    QList<srvr::ClientAcceptor *> mCliAcVec;
    srvr::ClientAcceptor *mDeleteAcceptor = nullptr;
    QList<amb::Ambassador *> mDeleteAmbVec;
    QList<srvr::ClientAcceptor *> mDeleteCliAcVec;
};

} // namespace mRti
} // namespace kavo

#endif
