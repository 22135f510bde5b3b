// std::fopen for a std::filesystem::path, the same on every system: on
// Windows paths are UTF-16 and go through the wide-character calls, and the
// mode "wbx" (create only, never over an existing file; errno EEXIST when it
// exists), which its C runtime does not know, is an exclusive _wopen.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#endif

namespace veltar {

inline std::FILE *OpenFile(const std::filesystem::path &path, const char *mode)
{
#ifdef _WIN32
    const std::string text(mode);
    if (text == "wbx") {
        const int fd = ::_wopen(
            path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (fd < 0)
            return nullptr;
        std::FILE *file = ::_fdopen(fd, "wb");
        if (file == nullptr)
            ::_close(fd);
        return file;
    }
    return ::_wfopen(path.c_str(), std::wstring(text.begin(), text.end()).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

} // namespace veltar
