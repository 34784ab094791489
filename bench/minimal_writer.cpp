// The least a program can do to write a script: copy its standard input to
// gen_script-1.txt and put it on disk. The yardstick for whole runs.

#include <fcntl.h>
#include <unistd.h>

int main()
{
    static char data[1 << 16];
    int fd = open("gen_script-1.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return 1;
    for (;;) {
        ssize_t size = read(STDIN_FILENO, data, sizeof data);
        if (size <= 0)
            break;
        if (write(fd, data, static_cast<size_t>(size)) != size)
            return 1;
    }
    if (fsync(fd) != 0)
        return 1;
    return close(fd) == 0 ? 0 : 1;
}
