#pragma once

// veltar-log (VELTAR_LOG_PATH, set by the test's build) as a child process
// working in a folder, its standard output and error kept in files there.

#include "temporary_folder.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

namespace veltar::testing {

struct VeltarLogExit
{
    int status = -1; // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Starts veltar-log with `args` in `folder`; a file size limit in bytes
// stands for a disk that fills. The child's id, for WaitForVeltarLog.
inline pid_t StartVeltarLog(const std::filesystem::path &folder, std::vector<std::string> args,
    rlim_t fileSizeLimit = RLIM_INFINITY)
{
    const std::string out = (folder / "stdout.txt").string();
    const std::string err = (folder / "stderr.txt").string();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        if (fileSizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit {fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char *> argv;
        std::string program = VELTAR_LOG_PATH;
        argv.push_back(program.data());
        for (std::string &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return child;
}

// Waits for the child started in `folder` to end; its status and output.
inline VeltarLogExit WaitForVeltarLog(pid_t child, const std::filesystem::path &folder)
{
    int status = 0;
    ::waitpid(child, &status, 0);
    VeltarLogExit exit;
    exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    exit.out = TemporaryFolder::ReadBytes(folder / "stdout.txt");
    exit.err = TemporaryFolder::ReadBytes(folder / "stderr.txt");
    return exit;
}

} // namespace veltar::testing
