// The least a program can do to write a script durably: copy its standard
// input to a new file beside gen_script-1.txt, put it on disk, rename it
// over gen_script-1.txt and put the folder on disk. The yardstick for whole
// runs, which do the same.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main()
{
    static char data[1 << 16];
    int fd = open(".gen_script-1.txt.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return 1;
    for (;;) {
        ssize_t size = read(STDIN_FILENO, data, sizeof data);
        if (size <= 0)
            break;
        if (write(fd, data, static_cast<size_t>(size)) != size)
            return 1;
    }
    if (fsync(fd) != 0 || close(fd) != 0)
        return 1;
    if (std::rename(".gen_script-1.txt.tmp", "gen_script-1.txt") != 0)
        return 1;
    int folder = open(".", O_RDONLY | O_DIRECTORY);
    if (folder < 0 || fsync(folder) != 0)
        return 1;
    return close(folder) == 0 ? 0 : 1;
}
