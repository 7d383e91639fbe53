#pragma once

// Reruns some of this test binary's disabled tests in a child process on an
// X server of its own, so clipboard checks reach real X peers (xclip) without
// touching the user's display.

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

struct PrivateXRun {
    std::string skipReason; // set when no X server could be had
    bool exited = false;
    int exitCode = -1;
};

// exe: this binary's name (argv[0] of the child); filter: the gtest filter of
// the tests to run there; env: variables set in the child before it starts;
// screens: the X server's screens in order, each WIDTHxHEIGHTxDEPTH.
inline PrivateXRun RunTestsOnPrivateX(const char* exe, const std::string& filter,
                                      const std::vector<std::pair<std::string, std::string>>& env,
                                      const std::vector<std::string>& screens = {"800x600x24"})
{
    PrivateXRun run;
    if (::access("/usr/bin/Xvfb", X_OK) != 0 || ::access("/usr/bin/xclip", X_OK) != 0) {
        run.skipReason = "Xvfb or xclip is not installed";
        return run;
    }
    // Xvfb picks a free display and writes its number to a pipe.
    int fds[2];
    if (::pipe(fds) != 0) {
        run.skipReason = "no pipe for the X server";
        return run;
    }
    const pid_t xvfb = ::fork();
    if (xvfb == 0) {
        ::close(fds[0]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp"};
        for (size_t i = 0; i < screens.size(); ++i)
            args.insert(args.end(), {"-screen", std::to_string(i), screens[i]});
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv("/usr/bin/Xvfb", argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string display;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        display += c;
    ::close(fds[0]);
    if (display.empty()) {
        ::kill(xvfb, SIGTERM);
        ::waitpid(xvfb, nullptr, 0);
        run.skipReason = "no X server could be started";
        return run;
    }
    const std::string filterArg = "--gtest_filter=" + filter;
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("DISPLAY", (":" + display).c_str(), 1);
        // The child runs exactly the filtered tests, whatever shard its parent is.
        ::unsetenv("GTEST_TOTAL_SHARDS");
        ::unsetenv("GTEST_SHARD_INDEX");
        ::unsetenv("GTEST_SHARD_STATUS_FILE");
        for (const auto& [name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        // The X keyboard library reads strings past their end in a way strict
        // string checks report; that is the system's, not ours.
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            ::setenv("ASAN_OPTIONS", (std::string(asan) + ":strict_string_checks=0").c_str(), 1);
        ::execl("/proc/self/exe", exe, "--gtest_also_run_disabled_tests", filterArg.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
    run.exited = WIFEXITED(status);
    run.exitCode = run.exited ? WEXITSTATUS(status) : -1;
    return run;
}
