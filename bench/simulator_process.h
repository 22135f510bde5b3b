#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// veltar-sim (VELTAR_SIM_PATH, set by the benchmark's build) as a child
// process at 19200-baud pacing, published under `port`. The child ends with
// the object.
class SimulatorProcess
{
public:
    SimulatorProcess(const char *port, const std::filesystem::path &portEntry)
    {
        pid_ = fork();
        if (pid_ == 0) {
            execl(VELTAR_SIM_PATH, VELTAR_SIM_PATH, "--port", port, "--pacing",
                static_cast<char *>(nullptr));
            _exit(127);
        }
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
