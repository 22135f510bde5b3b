#pragma once

// What the benchmarks share: child processes, this process's own processor
// time and memory, and the percentiles they print. POSIX only, as the
// simulator the benchmarks run against.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// Starts arguments[0] with the rest as its arguments; its standard output
// goes to quietOut when that is not empty. The child's id (the caller waits
// for it), or -1 when none could be started.
inline pid_t Spawn(const std::vector<std::string> &arguments, const std::string &quietOut = {})
{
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

// The processor time this process has used, in seconds.
inline double ProcessCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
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
