#pragma once

#include "bench_support.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// veltar-sim (VELTAR_SIM_PATH, set by the benchmark's build) as a child
// process at 19200-baud pacing, published under `port`, with `extra` options
// after those; its standard output goes to /dev/null. The child ends with
// the object.
class SimulatorProcess
{
public:
    SimulatorProcess(const char *port, const std::filesystem::path &portEntry,
        const std::vector<std::string> &extra = {})
    {
        std::vector<std::string> arguments {VELTAR_SIM_PATH, "--port", port, "--pacing"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        pid_ = Spawn(arguments, "/dev/null");
        for (int wait = 0; wait < 500 && !std::filesystem::exists(portEntry); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        started_ = pid_ > 0 && std::filesystem::exists(portEntry);
    }
    ~SimulatorProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    bool Started() const { return started_; }

private:
    pid_t pid_ = -1;
    bool started_ = false;
};
