#include "base/temporary_file_posix.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

#include "base/signals_posix.h"

namespace {

// Read by the signal handler.
std::atomic<const char*> live_path{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free,
              "a signal handler may read only a lock-free value");

struct sigaction previous_actions[NSIG];

extern "C" void on_ending_signal(int signal_number)
{
    const char* path = live_path.load();
    if (path != nullptr)
        (void)unlink(path);
    pass_signal_on(signal_number, previous_actions[signal_number]);
}

void install_clean_up(int signal_number)
{
    if (signal_number > 0 && signal_number < NSIG)
        (void)chain_handler(signal_number, on_ending_signal, 0, previous_actions[signal_number]);
}

}  // namespace

void set_cleanup_file(const char* path)
{
    static bool installed = false;
    if (path != nullptr && !installed) {
        for_each_ending_signal(install_clean_up);
        installed = true;
    }
    live_path.store(path);
}
