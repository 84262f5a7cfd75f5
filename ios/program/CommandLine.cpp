/*
 * Turns the host program's argv into CommandLineOptions. parseOptions drives getopt_long over
 * kOptions and hands each option it finds to takeOption, which fills in the struct or refuses a
 * value. Any operand left over becomes the game folder. printUsage writes the fixed help text.
 */
#include "CommandLine.h"

#include "ArgumentParsing.h"

namespace {

// The name each message on stderr begins with, handed to the shared parser so its messages read
// like this file's own.
const char kProgram[] = "lanternfall";

// The exit statuses, signals and screenshot rules it lists are carried out in other files, so
// changing any of them means changing this text as well.
const char kUsage[] =
    "usage: lanternfall [options] [GAME_DIR]\n"
    "Runs the game in GAME_DIR (default: the sample game).\n"
    "  --headless              render without a window (the default when no display is there)\n"
    "  --frames N              end the app after N screen refreshes (a frame each, unless paused);\n"
    "                          headless, they run as fast as they can. Without it the app runs at\n"
    "                          60 refreshes a second, in a window or headless, until it is closed\n"
    "                          or signalled\n"
    "  --screenshot FILE       write the last frame to FILE as an opaque PNG when the app ends;\n"
    "                          FILE is replaced only once the new frame is whole on disk, and a\n"
    "                          FILE that exists and is not a regular file is refused\n"
    "  --login-token TOKEN     token that the development channel SDK's login completes with\n"
    "                          (or set LANTERNFALL_LOGIN_TOKEN)\n"
    "  --system-version V      the device's system version, such as 5.1 or 7.1 (default 7.1)\n"
    "  --open-url URL          hand URL to the app after launch\n"
    "  --help                  show this text\n"
    "Signals: SIGTERM, SIGINT (Ctrl-C) or SIGHUP ends the app between frames, as closing its\n"
    "window does, and the screenshot is still written; a second one while it ends stops it at once.\n"
    "Exit status:\n"
    "  0        the app ran and ended (after N frames, closed or signalled)\n"
    "  1        the entry script was missing, could not be loaded or raised an error (the app still\n"
    "           runs until it ends), the screenshot could not be written, the game folder does not\n"
    "           exist or no view could be made\n"
    "  2        the command line could not be used\n"
    "  128 + S  a second signal S stopped the app while it was ending\n";

// Only --help has a short twin, 'h', which keeps its character as its code. Every long option
// counts up from kFirstLongOptionCode, so kHelp is 256 and kHeadless 257, above any character
// getopt_long can return.
enum OptionCode {
    kShortHelp = 'h',
    kHelp = kFirstLongOptionCode,
    kHeadless,
    kFrames,
    kScreenshot,
    kLoginToken,
    kSystemVersion,
    kOpenURL,
};

// The null flag pointer makes getopt_long return each entry's code as it stands. The all-null last
// entry ends the table.
const option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"headless", no_argument, nullptr, kHeadless},
    {"frames", required_argument, nullptr, kFrames},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {"login-token", required_argument, nullptr, kLoginToken},
    {"system-version", required_argument, nullptr, kSystemVersion},
    {"open-url", required_argument, nullptr, kOpenURL},
    {nullptr, 0, nullptr, 0},
};

// One option getopt_long found; false, with a line on stderr, for a value that cannot be used.
bool takeOption(int code, const char* value, CommandLineOptions& options)
{
    // Each case stores into options and returns true to go on; a false return stops parseOptions
    // at once.
    switch (code) {
        case kShortHelp:
        case kHelp:
            options.help = true;
            return true;
        case kHeadless:
            options.headless = true;
            return true;
        case kFrames:
            // On a bad count options.frames keeps its old value and the reading stops.
            return parseCountOption(kProgram, "--frames", value, options.frames);
        case kScreenshot:
            // getopt_long gives a required_argument option a non-null value, so it can be read
            // here; an empty name, as in --screenshot=, is refused now rather than when the file
            // is written.
            if (*value == '\0') {
                std::fputs("lanternfall: --screenshot wants a file name\n", stderr);
                return false;
            }
            options.screenshot = value;
            return true;
        case kLoginToken:
            // hasLoginToken tells an empty token apart from no token at all, so --login-token ""
            // still replaces the token taken from the environment.
            options.loginToken = value;
            options.hasLoginToken = true;
            return true;
        case kSystemVersion:
            // An empty version is stored as it is, but applyPlatformSettings then leaves the
            // device's version unchanged.
            options.systemVersion = value;
            return true;
        case kOpenURL:
            options.openURL = value;
            return true;
        default:
            return false;  // getopt_long answers only with the codes above
    }
}

}  // namespace

// Options given twice overwrite each other, because takeOption only assigns, so the last one wins.
bool parseCommandLine(int argc, char* argv[], CommandLineOptions& options)
{
    if (!parseOptions(kProgram, argc, argv, "h", kOptions,
                      [&options](int code, const char* value) { return takeOption(code, value, options); }))
        return false;
    // getopt_long has moved the operands behind the options, so "lanternfall mygame --headless"
    // still gives gameDir "mygame".
    if (optind < argc) {
        options.gameDir = argv[optind++];
        options.hasGameDir = true;
    }
    // A second operand is an error; the message names both, so the user sees which one was taken.
    if (optind < argc) {
        std::fprintf(stderr, "lanternfall: one game folder only (got %s and %s)\n", options.gameDir.c_str(),
                     argv[optind]);
        return false;
    }
    return true;
}

// The caller chooses the stream: stdout for --help, stderr after a command line that cannot be
// used.
void printUsage(FILE* out)
{
    std::fputs(kUsage, out);
}
