#include "ArgumentParsing.h"

#include <cstdio>
#include <string>

namespace {

// strtoull alone would take leading blanks and a sign, and read "-2" as 2^64 - 2.
bool parsePositiveCount(const char* text, uint64_t& value)
{
    if (text == nullptr || *text == '\0')
        return false;
    uint64_t count = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(*c - '0');
        if (count > (UINT64_MAX - digit) / 10)
            return false;
        count = count * 10 + digit;
    }
    if (count == 0)
        return false;
    value = count;
    return true;
}

// getopt_long's answer ':' (a value missing) or '?' (an option not known), on stderr.
void reportOptionMistake(const char* program, int code, char* argv[])
{
    // getopt_long names a short option by its character in optopt; a long one it has
    // stepped past, so it is the argument before optind (optopt then holds its code,
    // or 0 when it is not known at all).
    const std::string written =
        optopt != 0 && optopt < kFirstLongOptionCode ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
    if (code == ':')
        std::fprintf(stderr, "%s: %s needs a value\n", program, written.c_str());
    else
        std::fprintf(stderr, "%s: unknown option %s\n", program, written.c_str());
}

}  // namespace

bool parseOptions(const char* program, int argc, char* argv[], const char* shortOptions, const option* longOptions,
                  const std::function<bool(int code, const char* value)>& take)
{
    // The leading ':' makes a missing value ':' rather than '?'; getopt_long's own
    // messages are off, as the ones above name the option as it was written.
    const std::string optionString = std::string(":") + shortOptions;
    opterr = 0;
    int code;
    while ((code = getopt_long(argc, argv, optionString.c_str(), longOptions, nullptr)) != -1) {
        if (code == ':' || code == '?') {
            reportOptionMistake(program, code, argv);
            return false;
        }
        if (!take(code, optarg))
            return false;
    }
    return true;
}

bool parseCountOption(const char* program, const char* option, const char* text, uint64_t& value)
{
    if (parsePositiveCount(text, value))
        return true;
    std::fprintf(stderr, "%s: %s wants a whole number above 0, not \"%s\"\n", program, option, text ? text : "");
    return false;
}
