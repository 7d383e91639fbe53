// The glibc locales de_DE.UTF-8 and fr_FR.UTF-8 for tests of typed numbers,
// built with localedef into a private folder (LOCPATH) on first use, so tests
// that need no locale do not wait for localedef, and removed when the tests end.
#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testlocales {

struct Folder {
    std::string dir;
    bool built[2] = {false, false};
    ~Folder()
    {
        if (!dir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
};

// localedef -i <name> -f UTF-8 <dir>/<name>.UTF-8, without a shell.
inline bool Build(const std::string& dir, const char* name)
{
    const std::string out = dir + "/" + name + ".UTF-8";
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        ::execlp("localedef", "localedef", "-i", name, "-f", "UTF-8", out.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return false;
    // localedef warns with status 1 but still writes the locale.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 && std::filesystem::exists(out + "/LC_NUMERIC");
}

inline Folder& Locales()
{
    static Folder folder;
    static const bool tried = [] {
        char dir[] = "/tmp/qf-test-locales-XXXXXX";
        if (::mkdtemp(dir)) {
            folder.dir = dir;
            folder.built[0] = Build(folder.dir, "de_DE");
            folder.built[1] = Build(folder.dir, "fr_FR");
            ::setenv("LOCPATH", dir, 1);
        }
        return true;
    }();
    (void)tried;
    return folder;
}

// Selects "de_DE.UTF-8" or "fr_FR.UTF-8" for the C library; false when it could not be built.
inline bool Use(const char* name)
{
    Folder& f = Locales();
    const bool german = std::string(name).rfind("de_", 0) == 0;
    if (!f.built[german ? 0 : 1])
        return false;
    // Set again on every use: a test may have pointed it elsewhere.
    ::setenv("LOCPATH", f.dir.c_str(), 1);
    return std::setlocale(LC_ALL, name) != nullptr;
}

inline void UseC() { std::setlocale(LC_ALL, "C"); }

} // namespace testlocales
