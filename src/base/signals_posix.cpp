#include "base/signals_posix.h"

#include <cstring>

void for_each_ending_signal(void (*each)(int signal_number))
{
    const int ending_signals[] = {
        SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
        SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS,
#ifdef SIGSTKFLT
        SIGSTKFLT,
#endif
#ifdef SIGPWR
        SIGPWR,
#endif
    };
    for (int signal_number : ending_signals)
        each(signal_number);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        each(signal_number);
}

// sigaction rather than signal(), which would turn SA_RESTART on.
bool chain_handler(int signal_number, void (*handler)(int), int also_blocked,
                   struct sigaction& previous)
{
    if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
        return false;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    if (also_blocked != 0)
        sigaddset(&action.sa_mask, also_blocked);
    return sigaction(signal_number, &action, nullptr) == 0;
}

void pass_signal_on(int signal_number, const struct sigaction& previous)
{
    // The signal is blocked while its handler runs: raised now, it arrives
    // with the action put back once the handler returns.
    (void)sigaction(signal_number, &previous, nullptr);
    (void)raise(signal_number);
}
