// What every fuzz target shares: a scratch folder that lives as long as the
// process, and the way a broken rule is reported (as a crash, so that libFuzzer
// keeps the input and the corpus replay fails on it).
#pragma once

#include <string>

namespace fuzzing {

// A folder under the system's temporary folder, made on first use and removed
// with its contents when the process exits normally. Ends in "/".
const std::string& scratchDirectory();

// Prints which rule broke and aborts.
[[noreturn]] void fail(const char* target, const std::string& what);

}  // namespace fuzzing
