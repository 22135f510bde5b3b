#pragma once

#include "temporary_folder.h"

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

// LOCPATH, where the C library looks for locales built with localedef; a
// POSIX notion (on Windows, which has no localedef, nothing to set).
inline void SetLocalePath(const std::filesystem::path &folder)
{
#ifndef _WIN32
    ::setenv("LOCPATH", folder.c_str(), 1);
#else
    static_cast<void>(folder);
#endif
}

inline void UnsetLocalePath()
{
#ifndef _WIN32
    ::unsetenv("LOCPATH");
#endif
}

// Switches the process to a locale whose decimal separator is a comma for as
// long as the object lives: an installed one when there is, else one built
// with localedef into a temporary folder. Active() is false when neither
// works (the test then skips).
class CommaLocale
{
public:
    CommaLocale()
    {
        const char *current = std::setlocale(LC_ALL, nullptr);
        saved_ = current != nullptr ? current : "C";
        for (const char *name :
            {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.utf8", "ru-RU", "de-DE"}) {
            if (TrySet(name))
                return;
        }
        folder_ = std::make_unique<TemporaryFolder>();
        const std::string target = (folder_->Path() / "ru_RU.UTF-8").string();
        const std::string command = "localedef -i ru_RU -f UTF-8 '" + target + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            SetLocalePath(folder_->Path());
            locpathSet_ = true;
            TrySet("ru_RU.UTF-8");
        }
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, saved_.c_str());
        if (locpathSet_)
            UnsetLocalePath();
    }
    CommaLocale(const CommaLocale &) = delete;
    CommaLocale &operator=(const CommaLocale &) = delete;

    bool Active() const { return active_; }

private:
    bool TrySet(const char *name)
    {
        if (std::setlocale(LC_ALL, name) == nullptr)
            return false;
        const std::lconv *conventions = std::localeconv();
        active_ = conventions != nullptr && std::string(conventions->decimal_point) == ",";
        if (!active_)
            std::setlocale(LC_ALL, saved_.c_str());
        return active_;
    }

    std::string saved_;
    std::unique_ptr<TemporaryFolder> folder_;
    bool locpathSet_ = false;
    bool active_ = false;
};
