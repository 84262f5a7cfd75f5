/*
 * Formats one printf-style log line into a string, writes it and a newline to a stream, flushes,
 * then gives the text to the sink if one is set.
 */
#include "LogLine.h"

#include <vector>

void writeLogLine(std::FILE* stream, const LogSink& sink, const char* format, va_list args)
{
    va_list copy;
    // The first vsnprintf uses up its va_list, so it measures on a copy and keeps args for the
    // real write.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    // A zero or negative length leaves the line empty, but the newline and sink call still happen.
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
    if (sink)
        sink(line);
}
