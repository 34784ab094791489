#include "base/signals_posix.h"

#include <csignal>
#include <cstring>

namespace {

constexpr int MOST_CLEAN_UPS = 4;

// Read by the handler: each clean-up is set before the count says it is there.
void (*clean_ups[MOST_CLEAN_UPS])() = {};
volatile sig_atomic_t clean_up_count = 0;

extern "C" void on_ending_signal(int signal_number)
{
    for (int index = clean_up_count - 1; index >= 0; --index)
        clean_ups[index]();
    // The signal is blocked while its handler runs: raised now, it takes its
    // default action once the handler returns.
    (void)signal(signal_number, SIG_DFL);
    (void)raise(signal_number);
}

void install(int signal_number)
{
    if (!signal_is_ignored(signal_number))
        set_signal_handler(signal_number, on_ending_signal, 0);
}

void install_handlers()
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
        install(signal_number);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        install(signal_number);
}

}  // namespace

void add_ending_clean_up(void (*clean_up)())
{
    if (clean_up_count == MOST_CLEAN_UPS)
        return;
    clean_ups[clean_up_count] = clean_up;
    clean_up_count = clean_up_count + 1;
    if (clean_up_count == 1)
        install_handlers();
}

void set_signal_handler(int signal_number, void (*handler)(int), int flags)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGTTOU);
    (void)sigaction(signal_number, &action, nullptr);
}

bool signal_is_ignored(int signal_number)
{
    struct sigaction current {};
    return sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN;
}
