#pragma once

// Whether a C stream writes to a terminal (and not to a pipe or a file), on
// POSIX and on Windows alike.

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace veltar {

inline bool IsTerminal(std::FILE *stream)
{
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

} // namespace veltar
