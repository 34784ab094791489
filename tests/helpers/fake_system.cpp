// Loaded with LD_PRELOAD: makes the system look otherwise than it is, as each
// variable set asks.
//   SG_NO_TMPFILE          the file system has no unnamed temporary files (as
//                          NFS or vfat), so the program takes its path with a
//                          named temporary file
//   SG_FAIL_FSYNC          the disk fails every fsync
//   SG_FAIL_WRITES_AFTER=N writes to regular files fail with ENOSPC once N
//                          bytes have gone to them, though the disk seemed to
//                          have room
//   SG_FREE_BYTES=N        the file systems have N bytes free for users, and
//                          a thousand times more kept for root
//   SG_FAIL_ACL            setting an access ACL fails with EOPNOTSUPP, as on
//                          a file system that keeps none
//   SG_LOSE_FIRST_NAME=S   the first temporary file made under a name holding
//                          S loses that name at once, as when another run's
//                          clean-up removes it before the file is locked
//   SG_SWAP_AFTER_OPEN=S   the first temporary file holding S opened without
//                          being made is swapped at once for the file of its
//                          name and ".swap", as when another run's file takes
//                          the name between a clean-up's open and its lock
//   SG_FILES_SEEM_EMPTY    fstat says every regular file is empty, as if each
//                          grew after it was measured
//   SG_KILL_AT=WHEN-CALL   the process is killed (SIGKILL) before or after a
//                          link, rename or unlink of a path ending in
//                          SG_KILL_PATH: before-link, after-link,
//                          before-rename, after-rename, before-unlink,
//                          after-unlink
//   SG_NO_HARD_LINKS       link() fails with EPERM, as on a file system
//                          without hard links (vfat)

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using OpenFunction = int (*)(const char*, int, ...);
using WriteFunction = ssize_t (*)(int, const void*, size_t);
using StatvfsFunction = int (*)(const char*, struct statvfs*);
using FstatFunction = int (*)(int, struct stat*);

bool asked(const char* name)
{
    return std::getenv(name) != nullptr;
}

int open_faked(const char* path, int flags, mode_t mode)
{
    if (asked("SG_NO_TMPFILE") && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    auto real = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
    int fd = real(path, flags, mode);
    static bool name_lost = false;
    std::size_t length = std::strlen(path);
    const char* losing = std::getenv("SG_LOSE_FIRST_NAME");
    if (fd >= 0 && losing != nullptr && !name_lost &&
        (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) && length > 4 &&
        std::strcmp(path + length - 4, ".tmp") == 0 && std::strstr(path, losing) != nullptr) {
        name_lost = true;
        unlink(path);
    }
    static bool swapped = false;
    const char* swapping = std::getenv("SG_SWAP_AFTER_OPEN");
    if (fd >= 0 && swapping != nullptr && !swapped && (flags & O_CREAT) == 0 && length > 4 &&
        std::strcmp(path + length - 4, ".tmp") == 0 && std::strstr(path, swapping) != nullptr) {
        swapped = true;
        std::string swap = std::string(path) + ".swap";
        using RenameFunction = int (*)(const char*, const char*);
        reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "rename"))(swap.c_str(), path);
    }
    return fd;
}

mode_t mode_argument(int flags, va_list arguments)
{
    bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return has_mode ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

bool is_regular_file(int fd)
{
    struct stat found {};
    return reinterpret_cast<FstatFunction>(dlsym(RTLD_NEXT, "fstat"))(fd, &found) == 0 &&
           S_ISREG(found.st_mode);
}

unsigned long long written_to_files = 0;

}  // namespace

extern "C" int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    return open_faked(path, flags, mode);
}

// The same function under its large-file name.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

extern "C" int fsync(int fd)
{
    if (asked("SG_FAIL_FSYNC")) {
        errno = EIO;
        return -1;
    }
    using FsyncFunction = int (*)(int);
    return reinterpret_cast<FsyncFunction>(dlsym(RTLD_NEXT, "fsync"))(fd);
}

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    const char* limit = std::getenv("SG_FAIL_WRITES_AFTER");
    if (limit != nullptr && is_regular_file(fd)) {
        if (written_to_files + size > std::strtoull(limit, nullptr, 10)) {
            errno = ENOSPC;
            return -1;
        }
        written_to_files += size;
    }
    return reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"))(fd, data, size);
}

extern "C" int fstat(int fd, struct stat* found)
{
    int result = reinterpret_cast<FstatFunction>(dlsym(RTLD_NEXT, "fstat"))(fd, found);
    if (result == 0 && asked("SG_FILES_SEEM_EMPTY") && S_ISREG(found->st_mode))
        found->st_size = 0;
    return result;
}

extern "C" int fstat64(int fd, struct stat64* found) __attribute__((alias("fstat")));

extern "C" int statvfs(const char* path, struct statvfs* space)
{
    int result = reinterpret_cast<StatvfsFunction>(dlsym(RTLD_NEXT, "statvfs"))(path, space);
    const char* free_bytes = std::getenv("SG_FREE_BYTES");
    if (result == 0 && free_bytes != nullptr) {
        space->f_frsize = 4096;
        space->f_bavail = std::strtoull(free_bytes, nullptr, 10) / 4096;
        space->f_bfree = space->f_bavail * 1000;
        space->f_blocks = space->f_bfree + 1;  // a disk that counts its blocks, even on a ramfs
    }
    return result;
}

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags)
{
    if (asked("SG_FAIL_ACL") && std::strcmp(name, "system.posix_acl_access") == 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    using SetFunction = int (*)(int, const char*, const void*, size_t, int);
    return reinterpret_cast<SetFunction>(dlsym(RTLD_NEXT, "fsetxattr"))(fd, name, value, size,
                                                                        flags);
}

namespace {

// Killed here, as SG_KILL_AT and SG_KILL_PATH ask, for `call` to `to`.
void kill_if_asked(const char* when, const char* call, const char* to)
{
    const char* at = std::getenv("SG_KILL_AT");
    const char* path = std::getenv("SG_KILL_PATH");
    if (at == nullptr || path == nullptr)
        return;
    std::size_t length = std::strlen(to);
    std::size_t ending = std::strlen(path);
    bool named = length >= ending && std::strcmp(to + length - ending, path) == 0;
    std::size_t when_length = std::strlen(when);
    if (named && std::strncmp(at, when, when_length) == 0 && at[when_length] == '-' &&
        std::strcmp(at + when_length + 1, call) == 0)
        kill(getpid(), SIGKILL);
}

}  // namespace

extern "C" int link(const char* from, const char* to)
{
    if (asked("SG_NO_HARD_LINKS")) {
        errno = EPERM;
        return -1;
    }
    kill_if_asked("before", "link", to);
    using LinkFunction = int (*)(const char*, const char*);
    int result = reinterpret_cast<LinkFunction>(dlsym(RTLD_NEXT, "link"))(from, to);
    kill_if_asked("after", "link", to);
    return result;
}

extern "C" int rename(const char* from, const char* to)
{
    kill_if_asked("before", "rename", to);
    using RenameFunction = int (*)(const char*, const char*);
    int result = reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "rename"))(from, to);
    kill_if_asked("after", "rename", to);
    return result;
}

extern "C" int unlink(const char* path)
{
    kill_if_asked("before", "unlink", path);
    using UnlinkFunction = int (*)(const char*);
    int result = reinterpret_cast<UnlinkFunction>(dlsym(RTLD_NEXT, "unlink"))(path);
    kill_if_asked("after", "unlink", path);
    return result;
}
