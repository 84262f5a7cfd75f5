/*
 * Keeps every capture that is on in one static list, and while that list is non-empty installs
 * deliver as both the cocos2d and the NSLog sink. A capture joins the list on start and leaves it
 * on stop, so the first capture sets the sinks and the last one clears them.
 */
#include "LogCapture.h"

#include <algorithm>

#include "NSLog.h"
#include "base/CCConsole.h"

// The captures that are on. Both logs have one sink each: it is set while any
// capture is on and hands every line to all of them.
struct LogCaptureSinks {
    static std::vector<LogCapture*>& active()
    {
        // A function-local static, so the list exists on first use whatever the order of static
        // initialisation.
        static std::vector<LogCapture*> captures;
        return captures;
    }

    static void deliver(const std::string& line)
    {
        for (LogCapture* capture : active())
            capture->_lines.push_back(line);
    }

    static void add(LogCapture* capture)
    {
        // The sinks are installed only for the first capture; later ones just join the list.
        if (active().empty()) {
            cocos2d::setLogSink(deliver);
            NSLogSetSink(deliver);
        }
        active().push_back(capture);
    }

    static void remove(LogCapture* capture)
    {
        auto& captures = active();
        captures.erase(std::remove(captures.begin(), captures.end(), capture), captures.end());
        if (captures.empty()) {
            cocos2d::setLogSink({});
            NSLogSetSink({});
        }
    }
};

LogCapture::LogCapture()
{
    start();
}

LogCapture::~LogCapture()
{
    // Leaving the list here keeps deliver from writing into a destroyed capture.
    stop();
}

void LogCapture::start()
{
    _lines.clear();
    // The _active guard keeps a second start from adding the same capture twice, which would make
    // deliver append each line twice.
    if (!_active)
        LogCaptureSinks::add(this);
    _active = true;
}

void LogCapture::stop()
{
    if (_active)
        LogCaptureSinks::remove(this);
    _active = false;
}

bool LogCapture::contains(const std::string& part) const
{
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

int LogCapture::count(const std::string& line) const
{
    // An exact match of the whole line, unlike contains, which matches substrings.
    return static_cast<int>(std::count(_lines.begin(), _lines.end(), line));
}

std::string LogCapture::text() const
{
    std::string all;
    for (const std::string& line : _lines)
        all += line + "\n";
    return all;
}
