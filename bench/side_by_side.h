#pragma once

// Work in child processes side by side: each child runs its piece of work
// over the same stretch of time and writes one line of figures to its
// standard output, which the parent reads. The load of a shared machine then
// falls on every child alike, and each measures its own processor time.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

struct SideBySideChild
{
    pid_t pid = -1;
    int output = -1;
};

// This process's processor time so far (user and system), seconds.
inline double ProcessCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Forks a child that runs `work` with its standard output into a pipe and
// exits with its result. Call before any thread or QApplication exists.
inline SideBySideChild StartChild(const std::function<int()> &work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        _exit(work());
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// Everything the child wrote, once it has ended.
inline std::string FinishChild(const SideBySideChild &child)
{
    std::string text;
    if (child.output >= 0) {
        char buffer[256];
        for (ssize_t n; (n = read(child.output, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        close(child.output);
    }
    if (child.pid > 0)
        waitpid(child.pid, nullptr, 0);
    return text;
}
