/*
 * Has the file last set here removed when a signal ends the process; null means there is none.
 */
#include "base/temporary_file_posix.h"

#include <unistd.h>

#include <atomic>

#include "base/signals_posix.h"

namespace {

// Read by the signal handler.
std::atomic<const char*> live_path{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free,
              "a signal handler may read only a lock-free value");

void remove_live_file()
{
    const char* path = live_path.load();
    if (path != nullptr)
        (void)unlink(path);
}

}  // namespace

// Only the pointer is kept, so the text must stay in place until another path or null replaces it.
void set_cleanup_file(const char* path)
{
    static bool added = false;
    if (path != nullptr && !added) {
        add_ending_clean_up(remove_live_file);
        added = true;
    }
    live_path.store(path);
}
