#pragma once

// Helpers for tests that run on a private X server (see private_x.h): waiting
// while Qt serves the display, running X peers such as xclip and xdotool
// with their input and output, and giving characters keys of their own.

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline bool WaitFor(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Starts a program with the given standard input and output.
inline pid_t Spawn(const std::vector<std::string>& args, int in, int out)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in, 0);
        ::dup2(out, 1);
        // Nothing else of this process: an inherited pipe end would keep the input open.
        ::closefrom(3);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Runs a program with bytes on its standard input and gives what it wrote,
// serving the X server meanwhile (the program may ask this process for the
// clipboard, and its key and pointer events are handled as they come).
inline int RunProgram(const std::vector<std::string>& args, const std::string& input = {}, std::string* output = nullptr)
{
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return -1;
    const pid_t pid = Spawn(args, in[0], out[1]);
    ::close(in[0]);
    ::close(out[1]);
    // A large input is written while the program reads it.
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    size_t written = 0;
    bool inOpen = true;
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (clock.elapsed() > 20000) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            status = -1;
            break;
        }
        if (inOpen) {
            const size_t left = input.size() - written;
            const ssize_t n = left ? ::write(in[1], input.data() + written, left) : 0;
            if (n > 0)
                written += static_cast<size_t>(n);
            if (written == input.size() || (n < 0 && errno != EAGAIN)) {
                ::close(in[1]);
                inOpen = false;
            }
        }
        char buf[4096];
        const ssize_t n = ::read(out[0], buf, sizeof(buf));
        if (n > 0) {
            if (output)
                output->append(buf, static_cast<size_t>(n));
            continue;
        }
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // A program that stays behind (xclip -i) keeps the pipe open: take what is there.
            for (ssize_t m; (m = ::read(out[0], buf, sizeof(buf))) > 0;)
                if (output)
                    output->append(buf, static_cast<size_t>(m));
            break;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (inOpen)
        ::close(in[1]);
    ::close(out[0]);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives each keysym a key of its own for good, on keys that have none.
// Without them xdotool binds a key for each character and undoes it right
// after the press, before this process may have read the binding.
inline bool BindKeysyms(const std::vector<xcb_keysym_t>& syms)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
    if (!map)
        return false;
    const int per = map->keysyms_per_keycode;
    const xcb_keysym_t* have = xcb_get_keyboard_mapping_keysyms(map);
    size_t next = 0;
    for (int i = 0; i < count && next < syms.size(); ++i) {
        if (std::any_of(have + i * per, have + (i + 1) * per, [](xcb_keysym_t k) { return k != 0; }))
            continue;
        std::vector<xcb_keysym_t> row(static_cast<size_t>(per), 0);
        row[0] = syms[next++];
        xcb_change_keyboard_mapping(c, 1, static_cast<xcb_keycode_t>(first + i), static_cast<uint8_t>(per), row.data());
    }
    std::free(map);
    xcb_flush(c);
    return next == syms.size();
}
