#include "parentwatch.h"

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

bool endWithParent()
{
    const pid_t parent = ::getppid();
    if (::getsid(0) == parent)
        return true; // our parent only started us into a session of our own
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have gone before the signal was armed.
    return ::getppid() == parent;
}
