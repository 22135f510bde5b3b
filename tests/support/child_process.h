#pragma once

// Runs part of a test in a forked child process: as a user whom permission
// bits bind, or under a limit on the size of the files it writes. The child
// reports its assertions as the test's own (gtest prints them as they fail);
// the test fails when any of them does.

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace veltar::testing {

namespace child_process_detail {

// Exit status of a child that could not enter its conditions; the reason
// stands in the pipe.
constexpr int kSkipped = 77;

[[noreturn]] inline void SkipChild(int pipe, const std::string &reason)
{
    [[maybe_unused]] const ssize_t written = ::write(pipe, reason.data(), reason.size());
    ::_exit(kSkipped);
}

inline void Skip(const std::string &reason)
{
    GTEST_SKIP() << reason;
}

// Runs `enter` and then `body` in a child. `enter` returns an empty string
// when the child may go on, else why it cannot. False when the body did not
// run (the test is then marked skipped) or the child failed.
inline bool RunInChild(const std::function<std::string()> &enter, const std::function<void()> &body)
{
    std::array<int, 2> pipe {-1, -1};
    if (::pipe(pipe.data()) != 0) {
        ADD_FAILURE() << "no pipe for the child process";
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipe[0]);
        ::close(pipe[1]);
        ADD_FAILURE() << "no child process";
        return false;
    }
    if (child == 0) {
        ::close(pipe[0]);
        const std::string reason = enter();
        if (!reason.empty())
            SkipChild(pipe[1], reason);
        try {
            body();
        } catch (const std::exception &error) {
            ADD_FAILURE() << "the child threw: " << error.what();
        } catch (...) {
            ADD_FAILURE() << "the child threw";
        }
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ::close(pipe[1]);
    std::string reason;
    std::array<char, 256> chunk {};
    for (ssize_t got = 0; (got = ::read(pipe[0], chunk.data(), chunk.size())) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        reason.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kSkipped) {
        Skip(reason);
        return false;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child process failed (status " << status << ")";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline void HandOver(const std::filesystem::path &folder, uid_t user, gid_t group)
{
    std::error_code error;
    [[maybe_unused]] const int own = ::lchown(folder.c_str(), user, group);
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        [[maybe_unused]] const int each = ::lchown(entry.path().c_str(), user, group);
    }
}

} // namespace child_process_detail

// Whether this process is the superuser, whom permission bits do not bind.
inline bool RunningAsSuperuser()
{
    return ::geteuid() == 0;
}

// Runs `body` in a child process as a user whom permission bits bind: this
// process's own user, or, when this is the superuser, "nobody" (group
// "nogroup", no other groups), to whom `folders` and everything in them are
// handed over first. Skips the test when no such user can be had or it cannot
// reach the folders. True when the body ran and passed.
inline bool RunAsUnprivilegedUser(
    const std::vector<std::filesystem::path> &folders, const std::function<void()> &body)
{
    using namespace child_process_detail;
    if (!RunningAsSuperuser()) {
        return RunInChild([] { return std::string(); }, body);
    }
    // Looked up before the fork: the child runs only plain system calls.
    const passwd *nobody = ::getpwnam("nobody");
    if (nobody == nullptr) {
        Skip("no user \"nobody\" to run as");
        return false;
    }
    const uid_t user = nobody->pw_uid;
    const group *nogroup = ::getgrnam("nogroup");
    const gid_t group = nogroup != nullptr ? nogroup->gr_gid : nobody->pw_gid;
    for (const std::filesystem::path &folder : folders)
        HandOver(folder, user, group);
    const auto enter = [&]() -> std::string {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(group, group, group) != 0
            || ::setresuid(user, user, user) != 0)
            return "cannot change to the user \"nobody\"";
        // A process that changed its user is not dumpable, which would hide
        // its own /proc entries from it (and from the sanitizers).
        ::prctl(PR_SET_DUMPABLE, 1);
        for (const std::filesystem::path &folder : folders) {
            if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0)
                return "\"nobody\" cannot reach " + folder.string();
        }
        return {};
    };
    return RunInChild(enter, body);
}

// Runs `body` in a child process that cannot make any file larger than
// `bytes`: a write past that fails with EFBIG (the signal that would
// otherwise end the process is ignored), as on a full disk.
inline bool RunWithFileSizeLimit(std::uint64_t bytes, const std::function<void()> &body)
{
    const auto enter = [bytes]() -> std::string {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return "cannot limit the size of files";
        return {};
    };
    return child_process_detail::RunInChild(enter, body);
}

} // namespace veltar::testing
