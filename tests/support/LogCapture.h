// Capture of the program's log lines: the engine log (cocos2d::log) and the
// platform console (NSLog), in the order they were written. Captures nest: every
// capture that is on sees every line.
#pragma once

#include <string>
#include <vector>

class LogCapture {
public:
    // Starts capturing at once.
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Forgets what was captured and captures from here on.
    void start();
    // Stops capturing; what was captured stays.
    void stop();
    void clear() { _lines.clear(); }

    // Each line without its newline.
    const std::vector<std::string>& lines() const { return _lines; }
    // True when some line contains `part`.
    bool contains(const std::string& part) const;
    // The number of lines equal to `line`.
    int count(const std::string& line) const;
    // Every line, each followed by a newline, for failure messages.
    std::string text() const;

private:
    friend struct LogCaptureSinks;
    std::vector<std::string> _lines;
    bool _active = false;
};
