// The engine log: one line per call, to standard output. Tests can watch it.
#pragma once

#include <functional>
#include <string>

#include "base/ccMacros.h"

NS_CC_BEGIN

// printf-style; a trailing newline is added. Never pass secrets here.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Every logged line (without its newline) also goes to this sink when one is set.
// Pass an empty function to remove it. Main thread only.
void setLogSink(std::function<void(const std::string&)> sink);

NS_CC_END
