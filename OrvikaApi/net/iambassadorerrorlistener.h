/*
 * Interface told of an ambassador's socket errors. Its protected non-virtual destructor forbids
 * deleting an object through this interface.
 */
#ifndef KAVO_MRTI_NET_IAMBASSADORERRORLISTENER_H
#define KAVO_MRTI_NET_IAMBASSADORERRORLISTENER_H

#include <QAbstractSocket>

namespace kavo {
namespace mRti {
namespace net {

class IAmbassadorErrorListener
{
public:
    virtual void onAmbassadorError(QAbstractSocket::SocketError socketError) = 0;

protected:
    ~IAmbassadorErrorListener() = default;
};

} // namespace net
} // namespace mRti
} // namespace kavo

#endif
