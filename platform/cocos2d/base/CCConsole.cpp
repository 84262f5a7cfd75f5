#include "base/CCConsole.h"

#include <cstdarg>

#include "LogLine.h"

NS_CC_BEGIN

namespace {

// Never destroyed: objects released by static destructors at exit may still log.
LogSink& logSink()
{
    static auto* sink = new LogSink();
    return *sink;
}

}  // namespace

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    writeLogLine(stdout, logSink(), format, args);
    va_end(args);
}

void setLogSink(std::function<void(const std::string&)> sink)
{
    logSink() = std::move(sink);
}

NS_CC_END
