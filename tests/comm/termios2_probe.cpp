// What the terminal driver holds for a descriptor, through termios2 (which
// cannot share a translation unit with <termios.h>).
#include <asm/termbits.h>
#include <sys/ioctl.h>

bool ProbeTermios2(int fd, unsigned* speed, unsigned* cflag)
{
    termios2 t{};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    *speed = t.c_ospeed;
    *cflag = t.c_cflag;
    return true;
}
