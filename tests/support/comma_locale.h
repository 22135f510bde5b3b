#pragma once

#include "temporary_folder.h"

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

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
        for (const char *name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.utf8"}) {
            if (TrySet(name))
                return;
        }
        folder_ = std::make_unique<TemporaryFolder>();
        const std::string target = (folder_->Path() / "ru_RU.UTF-8").string();
        const std::string command = "localedef -i ru_RU -f UTF-8 '" + target + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            ::setenv("LOCPATH", folder_->Path().c_str(), 1);
            locpathSet_ = true;
            TrySet("ru_RU.UTF-8");
        }
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, saved_.c_str());
        if (locpathSet_)
            ::unsetenv("LOCPATH");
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
