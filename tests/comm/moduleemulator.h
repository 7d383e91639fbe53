// Runs the module emulator (tests/peers/module_emulator) as a child process
// on a pseudo-terminal and a loopback port, with a state file of faults.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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
