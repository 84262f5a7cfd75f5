// What the project's command-line programs share around getopt_long: one loop
// that reports a mistaken option the way it was written, and a strict reading of
// counts. The host program, the build's tools and the soak driver link it; it
// needs nothing else.
#pragma once

#include <getopt.h>

#include <cstdint>
#include <functional>

// Codes of long options start here, above every short option's character, so that a
// mistake can be told to be about a long or a short option. A long option that has a
// short twin gets a code of its own too.
constexpr int kFirstLongOptionCode = 256;

// Reads the options in argv with getopt_long, handing each one it knows to `take` with
// its code and its value (null for an option without one); `take` returns false for a
// value it refuses, having said why on stderr. A missing value or an option not known
// ends the reading with "<program>: --frames needs a value" or "<program>: unknown
// option -x" on stderr, the option as written ("--fram", "--headless=1"). True when
// every option was taken; the operands then stand from argv[optind] on (getopt_long
// moves them behind the options). `shortOptions` as for getopt, without a leading ':'.
bool parseOptions(const char* program, int argc, char* argv[], const char* shortOptions, const option* longOptions,
                  const std::function<bool(int code, const char* value)>& take);

// True, with the count in `value`, when `text` is a whole number above 0 written in
// decimal digits only (leading zeros allowed) that fits in 64 bits. Otherwise false,
// `value` unchanged, and "<program>: <option> wants a whole number above 0, not "<text>""
// on stderr: no blank, sign, fraction or anything after the digits is taken.
bool parseCountOption(const char* program, const char* option, const char* text, uint64_t& value);
