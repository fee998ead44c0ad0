#include "core/thread_share.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

void giveWayToOtherThreads(int steps)
{
#ifdef Q_OS_LINUX
    // On Linux a thread's id names it alone to setpriority().
    const id_t thread = id_t(::syscall(SYS_gettid));
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        (void)::setpriority(PRIO_PROCESS, thread, now + steps);
#else
    Q_UNUSED(steps);
#endif
}
