// Runs the real lanternfall program on fixture games and checks what a user
// sees: its output lines, its exit code and the frames it writes, also when it
// runs until it is signalled.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "E2ESupport.h"

namespace {

// The program started in the background, its output read as it comes. Every
// wait is bounded by kPatience so that a hung program fails the test instead of
// hanging it; no check depends on how fast the machine is.
class RunningHost {
public:
    // One bound shared by waitFor, waitUntilTaken and finish; each call starts its own 60-second
    // deadline from the moment it is called.
    static constexpr std::chrono::seconds kPatience{60};

    // `ignored`: signals the program is started with ignored, as nohup does with SIGHUP.
    explicit RunningHost(const std::vector<std::string>& args, const std::vector<int>& ignored = {})
    {
        // This changes the test process's own environment; the child gets it because environ is
        // passed to posix_spawn below.
        setenv("LANTERNFALL_WRITABLE_PATH", workPath("writable/").c_str(), 1);
        int fds[2];
        // When the pipe cannot be made, _pid and _fd stay -1, so started() is false and the
        // destructor does nothing.
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Stdout and stderr both go to the one write end, so _output holds them interleaved in the
        // order the child wrote them.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        // After the dup2 steps the child drops both raw pipe ends, so only its stdout and stderr
        // hold the write end and the reader sees end of output once they close.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        // The program starts with the signals at their defaults, however this test was started.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        std::vector<std::pair<int, struct sigaction>> restore;
        // Signals not in `ignored` go into the set reset to default in the child. Ignored ones are
        // set to SIG_IGN in this process just for the spawn, because an ignored disposition
        // carries over into the spawned program while POSIX_SPAWN_SETSIGDEF resets only the listed
        // signals.
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            if (std::find(ignored.begin(), ignored.end(), signal) == ignored.end()) {
                sigaddset(&defaults, signal);
                continue;
            }
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            restore.emplace_back(signal, ignore);
            // The old action is written into the pair just added, so it can be put back after the
            // spawn.
            sigaction(signal, &ignore, &restore.back().second);
        }
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        // An empty mask, so no signal is blocked in the child whatever this thread blocks.
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        std::vector<std::string> all = {LANTERNFALL_PROGRAM};
        all.insert(all.end(), args.begin(), args.end());
        // argv points into the strings of `all`, which must live until posix_spawn returns; data()
        // gives the non-const char* that argv needs.
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, LANTERNFALL_PROGRAM, &actions, &attributes, argv.data(), environ) != 0)
            _pid = -1;
        // Puts this process's actions back right after the spawn, so only the child keeps SIG_IGN.
        for (const auto& [signal, previous] : restore)
            sigaction(signal, &previous, nullptr);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its copy of the write end; otherwise read would never return 0 and
        // readSome could not see the end of output.
        close(fds[1]);
        _fd = fds[0];
    }
    ~RunningHost()
    {
        // Only finish sets _reaped; a run the test did not finish is killed and collected here, so
        // no child outlives its test.
        if (_pid > 0 && !_reaped) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_fd >= 0)
            close(_fd);
    }

    bool started() const { return _pid > 0; }
    const std::string& output() const { return _output; }

    // Reads output until it holds `text` `count` times; false when the program
    // closes its output first or kPatience runs out.
    bool waitFor(const std::string& text, size_t count = 1)
    {
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        // Counts over all output collected so far, so earlier text counts too; e.g. after a wait
        // for one "frame step ", waitFor("frame step ", 3) needs only two more.
        while (occurrences(text) < count) {
            if (std::chrono::steady_clock::now() > giveUp || !readSome(giveUp))
                return false;
        }
        return true;
    }

    void signal(int signal) { kill(_pid, signal); }

    // Waits until the program has taken `signal` off its pending set (its handler
    // has run, or the signal has killed it). False after kPatience.
    bool waitUntilTaken(int signal)
    {
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        // Bit for the signal in the hex masks of /proc/<pid>/status, where signal n is bit n-1;
        // e.g. SIGTERM, 15, is 0x4000.
        const unsigned long long bit = 1ull << (signal - 1);
        while (std::chrono::steady_clock::now() < giveUp) {
            std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
            // No status file means the process is gone, so the signal counts as taken.
            if (!status.is_open())
                return true;
            std::string line;
            unsigned long long pending = 0;
            while (std::getline(status, line)) {
                // A zombie has already taken its fatal signal.
                if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos)
                    return true;  // it has ended
                // SigPnd is the thread's pending set and ShdPnd the process-wide one, so both are
                // ORed. Both prefixes are 7 characters, so substr(7) starts at the tab before the
                // hex digits, which stoull skips.
                if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
                    pending |= std::stoull(line.substr(7), nullptr, 16);
            }
            if ((pending & bit) == 0)
                return true;
            // Looks again every millisecond until the deadline.
            usleep(1000);
        }
        return false;
    }

    // Reads the rest of the output and waits for the program to end; its wait
    // status. A program still running after kPatience is killed (SIGKILL).
    int finish()
    {
        const auto giveUp = std::chrono::steady_clock::now() + kPatience;
        // Drains output until its end or the deadline; readSome does the reading.
        while (readSome(giveUp)) {
        }
        // Only a program still running at the deadline is killed, so waitpid below can then
        // collect it.
        if (std::chrono::steady_clock::now() > giveUp)
            kill(_pid, SIGKILL);
        int status = 0;
        // Marks the pid collected, so the destructor does not signal a pid that may have been
        // reused.
        if (waitpid(_pid, &status, 0) == _pid)
            _reaped = true;
        return status;
    }

    size_t occurrences(const std::string& text) const
    {
        size_t count = 0;
        // Counts matches that do not overlap, because the search restarts after each match; e.g.
        // "aa" in "aaa" counts once.
        for (size_t at = _output.find(text); at != std::string::npos; at = _output.find(text, at + text.size()))
            ++count;
        return count;
    }

private:
    // False at the end of the output or when `giveUp` has passed.
    bool readSome(std::chrono::steady_clock::time_point giveUp)
    {
        using std::chrono::milliseconds;
        const auto left = std::chrono::duration_cast<milliseconds>(giveUp - std::chrono::steady_clock::now());
        // No time left ends the read at once, since poll with a timeout of 0 would not wait.
        if (left.count() <= 0)
            return false;
        pollfd pfd{_fd, POLLIN, 0};
        // A timeout (0) and an error (below 0) both end the read as false.
        if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = read(_fd, buffer, sizeof buffer);
        // 0 means end of file: every holder of the write end has closed it.
        if (n <= 0)
            return false;
        _output.append(buffer, static_cast<size_t>(n));
        return true;
    }

    pid_t _pid = -1;
    int _fd = -1;
    bool _reaped = false;
    std::string _output;
};

// Turns a wait status into text, so a failed EXPECT shows how the process ended. A status that is
// neither an exit nor a signal death, such as a stop, is shown as its raw number.
std::string describeStatus(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Lit pixels in each of `bands` horizontal bands, top band first.
std::vector<int> litPixelsPerBand(const Image& image, int bands)
{
    std::vector<int> counts(bands, 0);
    for (int y = 0; y < image.height; ++y) {
        // Scales y into [0, bands); with 640 rows and 6 bands, rows 0 to 106 are band 0 and row
        // 639 is band 5 (639 * 6 / 640 = 5). A zero height never enters the loop, so nothing is
        // divided by it.
        const int band = y * bands / image.height;
        for (int x = 0; x < image.width; ++x)
            counts[band] += image.lit(x, y) ? 1 : 0;
    }
    return counts;
}

TEST(LanternfallE2E, ALoginRoundTripReachesLuaWithTheTokenUnchanged)
{
    // The token holds two non-ASCII bytes; its length is 4 + 2 + 7 = 13 bytes, the count the
    // expected line names.
    const std::string token = "e2e-\xcf\x84oken-42";
    const HostRun byOption = runHost({"--headless", "--frames", "30", "--login-token", token, fixture("login")});
    const HostRun byEnvironment =
        runHost({"--headless", "--frames", "30", fixture("login")}, "LANTERNFALL_LOGIN_TOKEN=" + quoted(token));
    // The same checks run for the token given by option and by environment.
    for (const HostRun* run : {&byOption, &byEnvironment}) {
        const char* how = run == &byOption ? "--login-token" : "LANTERNFALL_LOGIN_TOKEN";
        EXPECT_EQ(run->exitCode, 0) << how << "\n" << run->output;
        EXPECT_TRUE(hasLine(*run, "login requested")) << how << "\n" << run->output;
        EXPECT_TRUE(hasLine(*run, "platformvalidateOK: code 1, token as given, 13 bytes"))
            << how << ": the login did not reach platformvalidateOK with 1 and the token:\n"
            << run->output;
        // The output may say the token arrived and how long it is, but never the token itself.
        EXPECT_FALSE(contains(*run, token)) << how << ": the token showed up in the output";
    }
}

TEST(LanternfallE2E, AnEncipheredEntryScriptRuns)
{
    const std::string game = std::string(E2E_BUILD_FIXTURES) + "/enciphered";
    struct stat info {};
    // A nonzero stat result means no plain source exists, so a passing run below can only have
    // loaded the enciphered file.
    ASSERT_NE(stat((game + "/src/main.lua").c_str(), &info), 0) << "the fixture must ship only the .luac";
    const HostRun run = runHost({"--headless", "--frames", "3", game});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(hasLine(run, "enciphered entry script ran: 42")) << run.output;
}

TEST(LanternfallE2E, AMissingEntryScriptIsLoggedAndTheAppRunsItsFramesThenFails)
{
    const HostRun run = runHost({"--headless", "--frames", "20", fixture("missing")});
    EXPECT_EQ(run.exitCode, 1) << "the app must stay up, then end with status 1:\n" << run.output;
    EXPECT_TRUE(contains(run, "not_shipped")) << "the missing script was not named in the log:\n" << run.output;
}

TEST(LanternfallE2E, APortraitGameGetsAPortraitWindow)
{
    const std::string shot = workPath("portrait.png");
    // Removes any earlier frame, so a file left by an earlier run cannot pass the check.
    std::remove(shot.c_str());
    const HostRun run = runHost({"--headless", "--frames", "5", "--screenshot", shot, fixture("portrait")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(hasLine(run, "UIApplication: headless view of 640x1136 pixels")) << run.output;
    EXPECT_TRUE(hasLine(run, "portrait game laid out at 1136x640"))
        << "the design size must stay the configured (wide side first) size:\n"
        << run.output;
    Image image;
    ASSERT_TRUE(readPNG(shot, image));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 1136);
}

void expectSixStreakBands(const std::string& shot, const HostRun& run)
{
    Image image;
    ASSERT_TRUE(readPNG(shot, image)) << "no frame was written:\n" << run.output;
    ASSERT_EQ(image.width, 1136);
    ASSERT_EQ(image.height, 640);
    // The message maps band b to mode (5 - b) % 3 and stand flag 5 - b >= 3; e.g. top band 0 is
    // mode 2 with the flag, bottom band 5 is mode 0 without.
    const std::vector<int> bands = litPixelsPerBand(image, 6);
    for (int band = 0; band < 6; ++band)
        EXPECT_GT(bands[band], 2000) << "no streak drawn in band " << band << " (mode " << (5 - band) % 3 << ", stand "
                                     << ((5 - band) >= 3) << ")";
}

TEST(LanternfallE2E, TheFrameShowsAStreakForEveryModeWithAndWithoutTheStandFlag)
{
    const std::string shot = workPath("streaks.png");
    std::remove(shot.c_str());
    const HostRun run = runHost({"--headless", "--frames", "90", "--screenshot", shot, fixture("streaks")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectSixStreakBands(shot, run);
}

TEST(LanternfallE2E, TheSampleGameRunsAndDrawsItsLanterns)
{
    const std::string shot = workPath("sample.png");
    std::remove(shot.c_str());
    const HostRun run = runHost({"--headless", "--frames", "60", "--screenshot", shot, SAMPLE_GAME_DIR});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(contains(run, "login finished: code 1, token of ")) << run.output;
    Image image;
    ASSERT_TRUE(readPNG(shot, image));
    // Counts lit pixels over the whole frame, where lit means R + G + B above 60.
    int lit = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            lit += image.lit(x, y) ? 1 : 0;
    EXPECT_GT(lit, 10000) << "the sample's lanterns were not drawn";
}

TEST(LanternfallE2E, TheWindowBackEndRunsUnderXvfb)
{
    // Nonzero means the shell found no xvfb-run, so the test is skipped, not failed.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const std::string shot = workPath("window.png");
    std::remove(shot.c_str());
    // Without --headless the program uses the window back end; xvfb-run -a picks a free display
    // number for it.
    const HostRun run = runHost({"--frames", "90", "--screenshot", shot, fixture("streaks")}, "xvfb-run -a");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(hasLine(run, "UIApplication: window view of 1136x640 pixels"))
        << "the run did not go through the window back end:\n"
        << run.output;
    expectSixStreakBands(shot, run);
}

TEST(LanternfallE2E, BothInstallationPathsRunAndAnOpenedURLIsLogged)
{
    // Each version runs as its own process, and EXPECT lets the remaining versions run after one
    // fails.
    for (const char* version : {"5.1", "6.0", "7.1"}) {
        const HostRun run = runHost({"--headless", "--frames", "5", "--system-version", version, "--open-url",
                                     "lanternfall://gift?id=3", fixture("portrait")});
        EXPECT_EQ(run.exitCode, 0) << "system " << version << ":\n" << run.output;
        EXPECT_TRUE(hasLine(run, "url:lanternfall://gift?id=3")) << "system " << version << ":\n" << run.output;
        EXPECT_TRUE(hasLine(run, "portrait game laid out at 1136x640")) << "system " << version;
    }
}

TEST(LanternfallE2E, CommandLineMistakesEndWithUsageAndAnError)
{
    const HostRun unknown = runHost({"--no-such-option"});
    // Exit status 2 marks a usage error.
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(contains(unknown, "usage: lanternfall")) << unknown.output;
    const std::string game = fixture("pacing");
    const std::string notACount = "lanternfall: --frames wants a whole number above 0, not ";
    // Each case gives the exact first output line, quoting the bad value as typed.
    // 18446744073709551616 is 2^64, one past the largest 64-bit unsigned value, so counts that
    // overflow must be refused too. The -hx and -xh cases show that bundled short options are read
    // letter by letter, with x reported as -x.
    const struct {
        std::vector<std::string> args;
        std::string says;  // the first line, naming the mistake as it was written
    } mistakes[] = {
        {{"--frames", "-3", game}, notACount + "\"-3\""},
        {{"--frames", " -2", game}, notACount + "\" -2\""},
        {{"--frames", "+2", game}, notACount + "\"+2\""},
        {{"--frames", " 2", game}, notACount + "\" 2\""},
        {{"--frames", "2 ", game}, notACount + "\"2 \""},
        {{"--frames", "", game}, notACount + "\"\""},
        {{"--frames", "0", game}, notACount + "\"0\""},
        {{"--frames", "2x", game}, notACount + "\"2x\""},
        {{"--frames", "18446744073709551616", game}, notACount + "\"18446744073709551616\""},
        {{"--frames", "18446744073709551617", game}, notACount + "\"18446744073709551617\""},
        {{"--screenshot", "", game}, "lanternfall: --screenshot wants a file name"},
        {{"--frames"}, "lanternfall: --frames needs a value"},
        {{"--screenshot"}, "lanternfall: --screenshot needs a value"},
        {{game, "--fram"}, "lanternfall: --fram needs a value"},
        {{"-x", game}, "lanternfall: unknown option -x"},
        {{"-hx", game}, "lanternfall: unknown option -x"},
        {{"--headless", "-xh", game}, "lanternfall: unknown option -x"},
        {{"--headless=1", game}, "lanternfall: unknown option --headless=1"},
        {{"--help=yes"}, "lanternfall: unknown option --help=yes"},
        {{"--no-such-option", game}, "lanternfall: unknown option --no-such-option"},
        {{game, game}, "lanternfall: one game folder only (got " + game + " and " + game + ")"},
    };
    for (const auto& mistake : mistakes) {
        // Bounded: a command line taken by mistake would run the game until stopped.
        const HostRun run = runHost(mistake.args, "timeout -s KILL 15");
        std::string shown;
        for (const std::string& arg : mistake.args)
            shown += " [" + arg + "]";
        EXPECT_EQ(run.exitCode, 2) << shown << " must be a usage error:\n" << run.output;
        // Compares only the first line: the text up to the first newline, or all of it when there
        // is none.
        EXPECT_EQ(run.output.substr(0, run.output.find('\n')), mistake.says) << shown << ":\n" << run.output;
        EXPECT_TRUE(contains(run, "usage: lanternfall")) << shown << ":\n" << run.output;
        EXPECT_FALSE(contains(run, "UIApplication:")) << shown << ": the app must not start:\n" << run.output;
    }
    // Leading zeros are accepted; "000003" runs 3 frames.
    const HostRun zeros = runHost({"--headless", "--frames", "000003", fixture("pacing")});
    EXPECT_EQ(zeros.exitCode, 0) << "leading zeros are still a count:\n" << zeros.output;
    // A missing game folder is a run error (1), not a usage error (2).
    const HostRun noGame = runHost({"--headless", "/no/such/game"});
    EXPECT_EQ(noGame.exitCode, 1);
    EXPECT_TRUE(contains(noGame, "/no/such/game")) << noGame.output;
    const HostRun help = runHost({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(contains(help, "--screenshot FILE")) << help.output;
}

// Logged once when --headless has no --frames; tests wait for it before they signal, and count it
// to tell an endless run from a counted one.
const char kRunsUntilStopped[] =
    "UIApplication: running headless at 60 frames a second until stopped; end it with Ctrl-C, SIGTERM or SIGHUP";

std::string signalName(int signal)
{
    // sigabbrev_np gives the name without its SIG prefix, e.g. TERM for SIGTERM.
    return std::string("SIG") + sigabbrev_np(signal);
}

// The steps that the pacing fixture's script function was handed, in order.
std::vector<double> frameSteps(const std::string& output)
{
    std::vector<double> steps;
    std::istringstream lines(output);
    std::string line;
    double step = 0;
    while (std::getline(lines, line)) {
        // sscanf returns 1 only when a number follows "frame step ", so other lines are skipped.
        if (std::sscanf(line.c_str(), "frame step %lf", &step) == 1)
            steps.push_back(step);
    }
    return steps;
}

TEST(LanternfallE2E, HeadlessWithoutAFrameCountRunsAtTheRefreshRateUntilSignalled)
{
    RunningHost host({"--headless", fixture("pacing")});
    ASSERT_TRUE(host.started());
    // 150 frames is about 2.5 s at 60 frames a second.
    ASSERT_TRUE(host.waitFor("frame step ", 150)) << host.output();
    host.signal(SIGTERM);
    EXPECT_EQ(describeStatus(host.finish()), "exit status 0") << host.output();
    EXPECT_EQ(host.occurrences(kRunsUntilStopped), 1u)
        << "the log must say once that the app runs until stopped, and how to stop it:\n"
        << host.output();

    // The first frame after the start has no step. Every later one spans at least
    // a refresh of a 70 Hz screen: a busy machine can only make steps longer.
    const std::vector<double> steps = frameSteps(host.output());
    ASSERT_GE(steps.size(), 150u);
    size_t tooShort = 0;
    std::string examples;
    for (size_t i = 1; i < steps.size(); ++i) {
        // Index 0 is skipped because the first frame has no step. 1/70 s is about 14.3 ms, below
        // the 16.7 ms of a 60 Hz frame, which leaves slack for timer jitter. Only the first five
        // short steps are listed.
        if (steps[i] < 1.0 / 70 && ++tooShort <= 5)
            examples += " frame " + std::to_string(i) + ": " + std::to_string(steps[i]) + " s;";
    }
    EXPECT_EQ(tooShort, 0u) << "of " << steps.size() << " frames, steps shorter than 1/70 s:" << examples;
}

TEST(LanternfallE2E, EachTerminationSignalEndsTheRunBetweenFramesAndTheFrameIsStillWritten)
{
    // Each signal gets a new process and its own file, e.g. signalled-SIGTERM.png.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string name = signalName(signal);
        const std::string shot = workPath("signalled-" + name + ".png");
        std::remove(shot.c_str());
        RunningHost host({"--headless", "--screenshot", shot, fixture("pacing")});
        ASSERT_TRUE(host.started());
        // Waiting for the until-stopped line and then three frames makes the signal land while
        // frames are running, not during start-up.
        ASSERT_TRUE(host.waitFor(kRunsUntilStopped)) << name << ":\n" << host.output();
        ASSERT_TRUE(host.waitFor("frame step ", 3)) << name << ":\n" << host.output();
        host.signal(signal);
        EXPECT_EQ(describeStatus(host.finish()), "exit status 0") << name << ":\n" << host.output();
        EXPECT_EQ(host.occurrences("UIApplication: " + name + " received; the app terminates"), 1u)
            << name << ": the terminate path did not run:\n"
            << host.output();
        // Exactly one "frame written" line: the frame is written once, on the way out.
        EXPECT_EQ(host.occurrences("lanternfall: frame written to " + shot), 1u) << name << ":\n" << host.output();
        Image image;
        ASSERT_TRUE(readPNG(shot, image)) << name << ": no frame was written";
        EXPECT_EQ(image.width, 1136) << name;
        EXPECT_EQ(image.height, 640) << name;
    }
}

TEST(LanternfallE2E, ASecondSignalStopsAHungAppAtOnceWithStatus128PlusTheSignal)
{
    // The game hangs inside a frame, so the first signal can only be noted.
    const std::pair<int, int> pairs[] = {{SIGINT, SIGTERM}, {SIGTERM, SIGHUP}, {SIGHUP, SIGINT}};
    for (const auto& [first, second] : pairs) {
        const std::string names = signalName(first) + " then " + signalName(second);
        RunningHost host({"--headless", fixture("stuck")});
        ASSERT_TRUE(host.started());
        ASSERT_TRUE(host.waitFor("stuck in frame 3")) << names << ":\n" << host.output();
        host.signal(first);
        // Making sure the first signal was taken before sending the second keeps the two from
        // being pending at once.
        ASSERT_TRUE(host.waitUntilTaken(first)) << names;
        host.signal(second);
        // The program exits by itself with 128 + the signal, so the status is an exit status; e.g.
        // SIGTERM (15) as the second signal gives 143.
        EXPECT_EQ(describeStatus(host.finish()), "exit status " + std::to_string(128 + second))
            << names << ": the first signal must only be noted, the second must end the process with status 128 + "
            << second << ":\n"
            << host.output();
    }
}

TEST(LanternfallE2E, AFailedEntryScriptOrFrameGivesStatusOneHoweverTheRunEnds)
{
    struct Case {
        const char* name;
        const char* game;
        std::vector<std::string> args;
        bool signalled;  // ended by SIGTERM rather than by its frame count
        // The exit code expected; `logged` is a text that must appear at least once.
        int status;
        const char* logged;
    };
    // Nothing here creates no-such-folder, so writing the frame there fails.
    const std::string unwritable = workPath("no-such-folder/shot.png");
    const std::vector<Case> cases = {
        {"missing entry, signalled", "missing", {}, true, 1, "not_shipped"},
        {"entry raises, frame count", "raising", {"--frames", "10"}, false, 1, "the entry script gives up"},
        {"entry raises, signalled", "raising", {}, true, 1, "the entry script gives up"},
        {"entry does not compile, frame count", "unloadable", {"--frames", "10"}, false, 1, "')' expected"},
        {"frame cannot be written",
         "pacing",
         {"--frames", "3", "--screenshot", unwritable},
         false,
         1,
         "lanternfall: could not write the frame to "},
        {"good game, frame count", "pacing", {"--frames", "3"}, false, 0, "pacing game started"},
        {"good game, signalled", "pacing", {}, true, 0, "pacing game started"},
    };
    for (const Case& c : cases) {
        // The case's options follow --headless, and the game folder comes last.
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back(fixture(c.game));
        RunningHost host(args);
        ASSERT_TRUE(host.started()) << c.name;
        // Signalled cases have no --frames; the until-stopped line shows the run is endless before
        // SIGTERM is sent.
        if (c.signalled) {
            ASSERT_TRUE(host.waitFor(kRunsUntilStopped)) << c.name << ":\n" << host.output();
            host.signal(SIGTERM);
        }
        EXPECT_EQ(describeStatus(host.finish()), "exit status " + std::to_string(c.status)) << c.name << ":\n"
                                                                                            << host.output();
        EXPECT_GT(host.occurrences(c.logged), 0u) << c.name << ": the log does not say why:\n" << host.output();
        EXPECT_EQ(host.occurrences(kRunsUntilStopped), c.signalled ? 1u : 0u)
            << c.name << ": only a run without a frame count goes on until stopped:\n"
            << host.output();
    }
}

TEST(LanternfallE2E, TheFrameIsWrittenAfterAFailedStartToo)
{
    const std::string shot = workPath("failed-start.png");
    std::remove(shot.c_str());
    // The raising fixture fails in its entry script, yet the 5-frame run must still leave a PNG.
    const HostRun run = runHost({"--headless", "--frames", "5", "--screenshot", shot, fixture("raising")});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    Image image;
    EXPECT_TRUE(readPNG(shot, image)) << "the last frame must be written however the start went:\n" << run.output;
}

TEST(LanternfallE2E, ASignalIgnoredAtStartStaysIgnored)
{
    // As under nohup: a hang-up does not end the app; SIGTERM still does.
    RunningHost host({"--headless", fixture("pacing")}, {SIGHUP});
    ASSERT_TRUE(host.started());
    ASSERT_TRUE(host.waitFor(kRunsUntilStopped)) << host.output();
    host.signal(SIGHUP);
    // Waiting until the SIGHUP is taken shows it was dropped, not merely still pending, before
    // SIGTERM follows.
    ASSERT_TRUE(host.waitUntilTaken(SIGHUP));
    host.signal(SIGTERM);
    EXPECT_EQ(describeStatus(host.finish()), "exit status 0") << host.output();
    // No "SIGHUP received" line: the ignored signal reached no handler.
    EXPECT_EQ(host.occurrences("SIGHUP received"), 0u) << host.output();
    EXPECT_EQ(host.occurrences("UIApplication: SIGTERM received; the app terminates"), 1u) << host.output();
}

}  // namespace
