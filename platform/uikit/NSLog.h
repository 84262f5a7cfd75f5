// The platform console log: one line per call, to standard error. Tests can watch it.
#pragma once

#include <functional>
#include <string>

// printf-style; a trailing newline is added. Never pass secrets here.
void NSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Every logged line (without its newline) also goes to this sink when one is set;
// an empty function removes it. Main thread only.
void NSLogSetSink(std::function<void(const std::string&)> sink);
