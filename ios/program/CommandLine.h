// The host program's command line: its options, what they mean, and the usage text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct CommandLineOptions {
    std::string gameDir;  // when hasGameDir; otherwise the sample game is run
    std::string screenshot;
    std::string loginToken;
    std::string systemVersion;
    std::string openURL;
    uint64_t frames = 0;  // 0: run until closed or signalled
    bool hasGameDir = false;
    bool headless = false;
    bool hasLoginToken = false;
    bool help = false;
};

// False, with a line on stderr saying what is wrong, when the command line cannot be used.
// getopt_long may reorder argv, options before operands.
bool parseCommandLine(int argc, char* argv[], CommandLineOptions& options);

void printUsage(FILE* out);
