#include "base/CCConsole.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

NS_CC_BEGIN

namespace {

// Never destroyed: objects released by static destructors at exit may still log.
std::function<void(const std::string&)>& logSink()
{
    static auto* sink = new std::function<void(const std::string&)>();
    return *sink;
}

}  // namespace

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (needed > 0) {
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(needed));
    }
    va_end(args);

    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (logSink())
        logSink()(line);
}

void setLogSink(std::function<void(const std::string&)> sink)
{
    logSink() = std::move(sink);
}

NS_CC_END
