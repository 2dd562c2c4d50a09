#ifndef KAVO_CORE_SOCKET_BUILTINSERVERKEY_H
#define KAVO_CORE_SOCKET_BUILTINSERVERKEY_H

namespace kavo {
namespace core {
namespace socket {

// The private key of the built-in pair, the shared demonstration key that
// TlsSettings::builtInPrivateKeyPath() names. A library of its own, linked
// into the plant server only: stations and report viewers carry the
// certificate alone, so a copy of them gives no one the server's key.
// Registers the resource; call before the first listen.
void registerBuiltInServerKey();

} // namespace socket
} // namespace core
} // namespace kavo

#endif
