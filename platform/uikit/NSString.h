// The few string conversions of the Foundation kit that the shell uses, on UTF-8 std::string.
#pragma once

#include <cstdlib>
#include <string>

// The leading decimal number of the text, as NSString's floatValue reads it:
// leading spaces skipped, 0 when the text starts with no number, never an error.
inline float NSStringFloatValue(const std::string& text)
{
    return std::strtof(text.c_str(), nullptr);
}
