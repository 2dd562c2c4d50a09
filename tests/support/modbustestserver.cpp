// A Modbus TCP device for the driver tests, built on libmodbus (an independent
// implementation). Serves every unit id from one register map on loopback,
// several clients at a time, until it is killed.
//
//   modbustestserver [--port N] [--trace 1] [--hr ADDR=VALUE]... [--ir ADDR=VALUE]... [--co ADDR=0|1]...
//
// Port 0 (the default) takes a free port; the port in use is printed as
// "PORT <n>" on its own line once the server listens. With --trace 1 every
// request received is printed as "REQ" and its bytes in hex, a line each.

#include <modbus.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
bool parseAssignment(const char *text, long *address, long *value)
{
    char *end = nullptr;
    *address = std::strtol(text, &end, 0);
    if (!end || *end != '=' || *address < 0 || *address > 0xFFFF)
        return false;
    *value = std::strtol(end + 1, &end, 0);
    return end && *end == '\0' && *value >= 0 && *value <= 0xFFFF;
}
} // namespace

int main(int argc, char **argv)
{
    int port = 0;
    bool trace = false;
    modbus_mapping_t *map = modbus_mapping_new(0x10000, 0x10000, 0x10000, 0x10000);
    if (!map) {
        std::fprintf(stderr, "modbus_mapping_new: %s\n", modbus_strerror(errno));
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        const char *opt = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", opt);
            return 2;
        }
        const char *arg = argv[++i];
        long address = 0;
        long value = 0;
        if (std::strcmp(opt, "--port") == 0) {
            port = std::atoi(arg);
        } else if (std::strcmp(opt, "--trace") == 0) {
            trace = std::atoi(arg) != 0;
        } else if (!parseAssignment(arg, &address, &value)) {
            std::fprintf(stderr, "bad assignment %s\n", arg);
            return 2;
        } else if (std::strcmp(opt, "--hr") == 0) {
            map->tab_registers[address] = uint16_t(value);
        } else if (std::strcmp(opt, "--ir") == 0) {
            map->tab_input_registers[address] = uint16_t(value);
        } else if (std::strcmp(opt, "--co") == 0) {
            map->tab_bits[address] = value ? 1 : 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n", opt);
            return 2;
        }
    }

    modbus_t *ctx = modbus_new_tcp("127.0.0.1", port);
    const int server = ctx ? modbus_tcp_listen(ctx, 16) : -1;
    if (server < 0) {
        std::fprintf(stderr, "listen: %s\n", modbus_strerror(errno));
        return 1;
    }
    sockaddr_in bound {};
    socklen_t boundLength = sizeof(bound);
    getsockname(server, reinterpret_cast<sockaddr *>(&bound), &boundLength);
    std::printf("PORT %d\n", ntohs(bound.sin_port));
    std::fflush(stdout);

    fd_set all;
    FD_ZERO(&all);
    FD_SET(server, &all);
    int maxFd = server;
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
        fd_set ready = all;
        if (select(maxFd + 1, &ready, nullptr, nullptr, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        for (int fd = 0; fd <= maxFd; ++fd) {
            if (!FD_ISSET(fd, &ready))
                continue;
            if (fd == server) {
                const int client = accept(server, nullptr, nullptr);
                if (client >= 0 && client < FD_SETSIZE) {
                    FD_SET(client, &all);
                    if (client > maxFd)
                        maxFd = client;
                } else if (client >= 0) {
                    close(client);
                }
                continue;
            }
            modbus_set_socket(ctx, fd);
            const int rc = modbus_receive(ctx, query);
            if (rc > 0) {
                if (trace) {
                    std::printf("REQ");
                    for (int b = 0; b < rc; ++b)
                        std::printf(" %02X", query[b]);
                    std::printf("\n");
                    std::fflush(stdout);
                }
                modbus_reply(ctx, query, rc, map);
            } else if (rc == -1) {
                close(fd);
                FD_CLR(fd, &all);
            }
        }
    }
}
