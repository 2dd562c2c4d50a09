// A process that only waits: copied under a driver's name, it plays a driver
// of another server that this server must leave alone.
#include <unistd.h>

int main()
{
    for (;;)
        pause();
}
