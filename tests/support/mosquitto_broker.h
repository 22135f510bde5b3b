#pragma once

// A mosquitto broker of the test's own: its configuration file, persistence
// folder and log in a folder the test gives, listening on a free port of
// 127.0.0.1 and nowhere else. Never the system's service.
//
//   MosquittoBroker broker(folder.Path());      // plain, anonymous
//   if (!broker.Start()) GTEST_SKIP() << "no mosquitto";
//   ... mqtt://127.0.0.1:<broker.Port()>/prefix ...
//   broker.Stop(); broker.Start();              // a restart keeps the sessions
//
// Options: TLS with the test's own certificate files, a password file
// (allow_anonymous false), a client certificate required.

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace veltar::testing {

// A free TCP port of 127.0.0.1, as the system hands one out.
inline int FreeLoopbackPort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

// Whether something accepts TCP connections on 127.0.0.1:port.
inline bool LoopbackPortOpen(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool open
        = ::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return open;
}

// The broker program, where Debian puts it.
inline std::string MosquittoProgram()
{
    for (const char *path :
        {"/usr/sbin/mosquitto", "/usr/bin/mosquitto", "/usr/local/sbin/mosquitto"}) {
        if (::access(path, X_OK) == 0)
            return path;
    }
    return {};
}

// What the broker asks of its clients; the default: plain and anonymous.
struct BrokerOptions
{
    std::filesystem::path caFile; // with certFile and keyFile: a TLS listener
    std::filesystem::path certFile;
    std::filesystem::path keyFile;
    bool requireCertificate = false; // clients must show one signed by caFile
    std::filesystem::path passwordFile; // set: allow_anonymous false

    static BrokerOptions Tls(std::filesystem::path ca, std::filesystem::path cert,
        std::filesystem::path key, bool requireCertificate = false)
    {
        BrokerOptions options;
        options.caFile = std::move(ca);
        options.certFile = std::move(cert);
        options.keyFile = std::move(key);
        options.requireCertificate = requireCertificate;
        return options;
    }
    static BrokerOptions Passwords(std::filesystem::path file)
    {
        BrokerOptions options;
        options.passwordFile = std::move(file);
        return options;
    }
};

class MosquittoBroker
{
public:
    explicit MosquittoBroker(std::filesystem::path folder, BrokerOptions options = BrokerOptions())
        : folder_(std::move(folder))
        , options_(std::move(options))
        , port_(FreeLoopbackPort())
    {
        std::filesystem::create_directories(folder_ / "persistence");
        WriteConfiguration();
    }
    ~MosquittoBroker() { Stop(); }
    MosquittoBroker(const MosquittoBroker &) = delete;
    MosquittoBroker &operator=(const MosquittoBroker &) = delete;

    int Port() const { return port_; }
    std::filesystem::path ConfigFile() const { return folder_ / "mosquitto.conf"; }
    bool Running() const { return pid_ > 0; }

    // Starts the broker and waits until it accepts connections (5 s at most).
    bool Start()
    {
        const std::string program = MosquittoProgram();
        if (program.empty() || port_ == 0)
            return false;
        const std::string config = ConfigFile().string();
        const std::string output = (folder_ / "mosquitto.out").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            // What it says before its log is open (a warning about root).
            const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::execl(program.c_str(), program.c_str(), "-c", config.c_str(),
                static_cast<char *>(nullptr));
            ::_exit(127);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            if (LoopbackPortOpen(port_))
                return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        Stop();
        return false;
    }

    // Stops it as a service manager does (SIGTERM: it saves its persistence).
    void Stop() { End(SIGTERM); }
    // Ends it at once, saving nothing.
    void Kill() { End(SIGKILL); }

    std::string Log() const
    {
        std::ifstream stream(folder_ / "mosquitto.log");
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

private:
    void End(int signal)
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, signal);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) { }
        pid_ = -1;
    }

    void WriteConfiguration() const
    {
        std::ofstream config(ConfigFile());
        config << "listener " << port_ << " 127.0.0.1\n"
               << "persistence true\n"
               << "persistence_location " << (folder_ / "persistence").string() << "/\n"
               << "log_dest file " << (folder_ / "mosquitto.log").string() << "\n"
               << "log_type all\n"
               << "max_queued_messages 100000\n";
        // As root the broker would change to its own user, who may not write
        // the test's folder.
        if (::geteuid() == 0)
            config << "user root\n";
        if (options_.passwordFile.empty())
            config << "allow_anonymous true\n";
        else
            config << "allow_anonymous false\npassword_file " << options_.passwordFile.string()
                   << "\n";
        if (!options_.certFile.empty()) {
            config << "cafile " << options_.caFile.string() << "\n"
                   << "certfile " << options_.certFile.string() << "\n"
                   << "keyfile " << options_.keyFile.string() << "\n";
            if (options_.requireCertificate)
                config << "require_certificate true\n";
        }
    }

    std::filesystem::path folder_;
    BrokerOptions options_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// A password file for the broker with one user, made by mosquitto_passwd.
inline bool WriteBrokerPasswordFile(
    const std::filesystem::path &file, const std::string &user, const std::string &password)
{
    const std::string command = "mosquitto_passwd -c -b '" + file.string() + "' '" + user + "' '"
        + password + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

} // namespace veltar::testing
