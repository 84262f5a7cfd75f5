// One log line, as both console logs write it: printf-style text, then a newline, to a
// stream, flushed, and the text (without its newline) handed to an optional sink.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>

using LogSink = std::function<void(const std::string&)>;

void writeLogLine(std::FILE* stream, const LogSink& sink, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
