// Loaded with LD_PRELOAD: makes the file system look like one without
// unnamed temporary files (as NFS or vfat), so that the program takes its
// path with a named temporary file. With SG_FAIL_FSYNC set, the disk also
// fails every fsync.

#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

namespace {

using OpenFunction = int (*)(const char*, int, ...);

int open_without_tmpfile(const char* path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    auto real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
    return real(path, flags, mode);
}

mode_t mode_argument(int flags, va_list arguments)
{
    bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return has_mode ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    return open_without_tmpfile(path, flags, mode);
}

// The same function under its large-file name.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

extern "C" int fsync(int fd)
{
    if (std::getenv("SG_FAIL_FSYNC") != nullptr) {
        errno = EIO;
        return -1;
    }
    using FsyncFunction = int (*)(int);
    return reinterpret_cast<FsyncFunction>(dlsym(RTLD_NEXT, "fsync"))(fd);
}
