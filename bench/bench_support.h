#pragma once

// What the benchmarks share: child processes, this process's own processor
// time and memory, and the percentiles they print. POSIX only, as the
// simulator the benchmarks run against.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// Starts arguments[0] with the rest as its arguments; its standard output
// goes to quietOut when that is not empty. The child's id (the caller waits
// for it), or -1 when none could be started.
inline pid_t Spawn(const std::vector<std::string> &arguments, const std::string &quietOut = {})
{
    // What the parent printed so far must not be printed again by the child.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        if (!quietOut.empty() && std::freopen(quietOut.c_str(), "w", stdout) == nullptr)
            _exit(126);
        std::vector<char *> argv;
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// The value at `fraction` (0.5: the median) of values, by the nearest rank
// below; 0 for none.
inline double Percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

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

// A figure of /proc/self/status ("VmRSS:", "VmHWM:"), MiB; 0 where there is none.
inline double StatusMiB(const std::string &key)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    }
    return 0;
}
