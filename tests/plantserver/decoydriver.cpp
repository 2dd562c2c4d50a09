// A process that only waits: copied under a driver's name, it plays a driver
// of another server that this server must leave alone, or a driver stuck so
// that only SIGKILL ends it.
#include <csignal>
#include <unistd.h>

int main()
{
    std::signal(SIGTERM, SIG_IGN);
    for (;;)
        pause();
}
