// A URL handed to the app from outside (here: the command line). The text is
// kept as given; nothing is resolved or fetched.
#pragma once

#include <memory>
#include <string>

class NSURL {
public:
    explicit NSURL(std::string text) : _text(std::move(text)) {}

    // Null for an empty text.
    static std::unique_ptr<NSURL> URLWithString(const std::string& text)
    {
        return text.empty() ? nullptr : std::make_unique<NSURL>(text);
    }

    const std::string& absoluteString() const { return _text; }
    // What the console shows for the URL: its text.
    std::string debugDescription() const { return _text; }

private:
    std::string _text;
};
