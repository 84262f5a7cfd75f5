#include "NSLog.h"

#include <cstdarg>

#include "LogLine.h"

namespace {
// Never destroyed: objects released by static destructors at exit may still log.
LogSink& sink()
{
    static auto* s = new LogSink();
    return *s;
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
    writeLogLine(stderr, sink(), format, args);
    va_end(args);
}
