#include "NSLog.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {
std::function<void(const std::string&)>& sink()
{
    static std::function<void(const std::string&)> s;
    return s;
}
}  // namespace

void NSLogSetSink(std::function<void(const std::string&)> newSink)
{
    sink() = std::move(newSink);
}

void NSLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (sink())
        sink()(line);
}
