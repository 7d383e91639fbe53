// The program: checks for a display, then runs the application object.
#include "app/zorelapp.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A local X display ":N" answers on its socket; Qt would abort without one.
bool LocalXDisplayAnswers(const char* display)
{
    if (display[0] != ':')
        return true; // a remote display: left to the connection itself
    // The screen part is cut off: ":1.0" gives "1" and the socket path "/tmp/.X11-unix/X1".
    const std::string number = std::string(display + 1).substr(0, std::strcspn(display + 1, "."));
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (bool abstract : {true, false}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Without a socket nothing can be learned about the display, so the start goes on.
        if (fd < 0)
            return true;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        socklen_t len = sizeof(sa_family_t) + path.size();
        // A Linux abstract name starts with a zero byte and its length is counted exactly, so the
        // extra byte is that leading zero and no terminator is included.
        if (abstract) {
            std::memcpy(addr.sun_path + 1, path.c_str(), path.size());
            len += 1;
        } else {
            std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        }
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0;
        ::close(fd);
        if (ok)
            return true;
    }
    return false;
}

// A platform chosen for Qt or a Wayland display settles the matter before DISPLAY is looked at. A
// variable set to nothing counts as unset.
bool HasDisplay()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        return true;
    const char* x = std::getenv("DISPLAY");
    return x && *x && LocalXDisplayAnswers(x);
}

} // namespace

int main(int argc, char** argv)
{
    if (!HasDisplay()) {
        std::fprintf(stderr, "quolteditor: no display to open the window on. Set DISPLAY to a running X server "
                             "(for example: xvfb-run quolteditor).\n");
        return 1;
    }
    // The application object must exist before AfxWinMain, which is given only the arguments.
    CZorelApp theApp;
    return AfxWinMain(argc, argv);
}
