// Runs the module emulator (tests/peers/module_emulator) as a child process
// on a pseudo-terminal and a loopback port, with a state file of faults.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

class ModuleEmulator {
public:
    // stateJson: the state file's contents ({} for the defaults); pacing
    // answers at the line's byte time.
    explicit ModuleEmulator(const std::string& stateJson = "{}", bool pacing = true) : m_pacing(pacing)
    {
        char dir[] = "/tmp/qf-emulator-XXXXXX";
        if (!mkdtemp(dir))
            return;
        m_dir = dir;
        std::ofstream(m_dir + "/state.json") << stateJson;
        Launch();
    }
    ~ModuleEmulator()
    {
        Stop();
        if (!m_dir.empty())
            std::system(("rm -rf '" + m_dir + "'").c_str());
    }
    // Ends the emulator: the pty and its link go away.
    void Stop()
    {
        if (m_stdin >= 0) {
            close(m_stdin);
            m_stdin = -1;
        }
        if (m_pid > 0) {
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }
    // Stops the emulator and starts it again on the state file it saved.
    void Restart()
    {
        Stop();
        m_path.clear();
        Launch();
    }
    bool Running() const { return !m_path.empty(); }
    // The link to the pty's end the program opens.
    const std::string& Path() const { return m_path; }
    int TcpPort() const { return m_tcpPort; }
    std::string Log() const
    {
        std::ifstream f(m_dir + "/frames.jsonl");
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    // Waits until done(log) holds for the frame log, at most ms; whether it
    // held. Woken by each write to the log, not by a clock.
    bool WaitForLog(const std::function<bool(const std::string&)>& done, int ms) const
    {
        const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        const bool watching =
            watch >= 0 && inotify_add_watch(watch, m_dir.c_str(), IN_MODIFY | IN_CREATE | IN_CLOSE_WRITE) >= 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        bool held = done(Log());
        while (!held) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
            if (left <= 0)
                break;
            // Without a watch, a look every 10 ms.
            pollfd p{watch, POLLIN, 0};
            if (poll(&p, watching ? 1 : 0, watching ? static_cast<int>(left) : 10) > 0) {
                char events[4096];
                while (read(watch, events, sizeof events) > 0) {
                }
            }
            held = done(Log());
        }
        if (watch >= 0)
            close(watch);
        return held;
    }

    // The private folder of the state file and the frame log.
    const std::string& Dir() const { return m_dir; }

private:
    void Launch()
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            const std::string script = std::string(QF_TEST_DATA) + "/../peers/module_emulator/emulator.py";
            const std::string link = m_dir + "/com", state = m_dir + "/state.json", log = m_dir + "/frames.jsonl";
            execl("/usr/bin/python3", "python3", "-B", script.c_str(), "--pty-link", link.c_str(), "--tcp-port",
                  "0", "--state", state.c_str(), "--log", log.c_str(), m_pacing ? static_cast<char*>(nullptr) : "--no-pacing",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        m_stdin = in[1];
        fcntl(m_stdin, F_SETFD, FD_CLOEXEC);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        m_tcpPort = Field(line, "\"tcp_port\": ");
        if (!line.empty())
            m_path = m_dir + "/com";
    }

    static int Field(const std::string& line, const std::string& key)
    {
        const size_t at = line.find(key);
        return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + key.size());
    }

    std::string m_dir, m_path;
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_tcpPort = 0;
    bool m_pacing = true;
};
