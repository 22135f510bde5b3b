#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

// A new empty folder under the system's temporary folder; empty when none
// could be made. Windows has no mkdtemp: a random name, taken only if new.
inline std::filesystem::path MakeTemporaryFolder()
{
#ifdef _WIN32
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate
            = std::filesystem::temp_directory_path() / ("veltar-test-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            return candidate;
        }
    }
    return {};
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "veltar-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
#endif
}

// A fresh empty folder under the system's temporary folder, removed with
// everything in it when the object goes. Also reads and writes whole files.
class TemporaryFolder
{
public:
    TemporaryFolder()
        : path_(MakeTemporaryFolder())
    { }
    ~TemporaryFolder()
    {
        std::error_code error;
        if (!path_.empty()) {
            std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                std::filesystem::perm_options::add, error);
            std::filesystem::remove_all(path_, error);
        }
    }
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    const std::filesystem::path &Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // The names of everything in the folder, hidden ones included.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(path_, error)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    static void WriteBytes(const std::filesystem::path &file, std::string_view bytes)
    {
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static std::string ReadBytes(const std::filesystem::path &file)
    {
        std::ifstream stream(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};
