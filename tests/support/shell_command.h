#pragma once

// Runs a command line in the shell and keeps its exit status and standard
// output, for tests that run the project's programs as a user would.

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace veltar::testing {

struct CommandRun
{
    int status = -1; // the exit status; -1 when it did not exit normally
    std::string out;
};

inline CommandRun RunCommand(const std::string &command)
{
    CommandRun run;
    std::FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace veltar::testing
