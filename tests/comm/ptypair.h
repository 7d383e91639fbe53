// Two pseudo-terminals that socat joins like a null-modem cable: bytes
// written to one come out of the other. Each pair has its own private folder
// with the links "a" and "b"; the socat process dies with the pair.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

class PtyPair {
public:
    PtyPair()
    {
        char dir[] = "/tmp/qf-pty-XXXXXX";
        if (!mkdtemp(dir))
            return;
        m_dir = dir;
        a = m_dir + "/a";
        b = m_dir + "/b";
        const std::string left = "pty,rawer,link=" + a;
        const std::string right = "pty,rawer,link=" + b;
        char* argv[] = {const_cast<char*>("socat"), const_cast<char*>(left.c_str()),
                        const_cast<char*>(right.c_str()), nullptr};
        if (posix_spawn(&m_pid, "/usr/bin/socat", nullptr, nullptr, argv, environ) != 0) {
            m_pid = -1;
            return;
        }
        for (int i = 0; i < 3000 && !Ready(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~PtyPair()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        if (!m_dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_dir, ec);
        }
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool Ready() const
    {
        std::error_code ec;
        return m_pid > 0 && std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec);
    }

    std::string a, b;

private:
    std::string m_dir;
    pid_t m_pid = -1;
};
