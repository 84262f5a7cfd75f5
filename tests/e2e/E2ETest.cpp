// Runs the real lanternfall program on fixture games and checks what a user
// sees: its output lines, its exit code and the frames it writes.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "E2ESupport.h"

namespace {

// Lit pixels in each of `bands` horizontal bands, top band first.
std::vector<int> litPixelsPerBand(const Image& image, int bands)
{
    std::vector<int> counts(bands, 0);
    for (int y = 0; y < image.height; ++y) {
        const int band = y * bands / image.height;
        for (int x = 0; x < image.width; ++x)
            counts[band] += image.lit(x, y) ? 1 : 0;
    }
    return counts;
}

TEST(LanternfallE2E, ALoginRoundTripReachesLuaWithTheTokenUnchanged)
{
    const std::string token = "e2e-\xcf\x84oken-42";
    const HostRun byOption = runHost({"--headless", "--frames", "30", "--login-token", token, fixture("login")});
    const HostRun byEnvironment =
        runHost({"--headless", "--frames", "30", fixture("login")}, "LANTERNFALL_LOGIN_TOKEN=" + quoted(token));
    for (const HostRun* run : {&byOption, &byEnvironment}) {
        const char* how = run == &byOption ? "--login-token" : "LANTERNFALL_LOGIN_TOKEN";
        EXPECT_EQ(run->exitCode, 0) << how << "\n" << run->output;
        EXPECT_TRUE(hasLine(*run, "login requested")) << how << "\n" << run->output;
        EXPECT_TRUE(hasLine(*run, "platformvalidateOK: code 1, token as given, 13 bytes"))
            << how << ": the login did not reach platformvalidateOK with 1 and the token:\n" << run->output;
        EXPECT_FALSE(contains(*run, token)) << how << ": the token showed up in the output";
    }
}

TEST(LanternfallE2E, AnEncipheredEntryScriptRuns)
{
    const std::string game = std::string(E2E_BUILD_FIXTURES) + "/enciphered";
    struct stat info {};
    ASSERT_NE(stat((game + "/src/main.lua").c_str(), &info), 0) << "the fixture must ship only the .luac";
    const HostRun run = runHost({"--headless", "--frames", "3", game});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(hasLine(run, "enciphered entry script ran: 42")) << run.output;
}

TEST(LanternfallE2E, AMissingEntryScriptIsLoggedAndTheAppRunsItsFrames)
{
    const HostRun run = runHost({"--headless", "--frames", "20", fixture("missing")});
    EXPECT_EQ(run.exitCode, 0) << "the app must stay up and end cleanly:\n" << run.output;
    EXPECT_TRUE(contains(run, "not_shipped")) << "the missing script was not named in the log:\n" << run.output;
}

TEST(LanternfallE2E, APortraitGameGetsAPortraitWindow)
{
    const std::string shot = workPath("portrait.png");
    std::remove(shot.c_str());
    const HostRun run = runHost({"--headless", "--frames", "5", "--screenshot", shot, fixture("portrait")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(hasLine(run, "UIApplication: headless view of 640x1136 pixels")) << run.output;
    EXPECT_TRUE(hasLine(run, "portrait game laid out at 1136x640"))
        << "the design size must stay the configured (wide side first) size:\n" << run.output;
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
    const std::vector<int> bands = litPixelsPerBand(image, 6);
    for (int band = 0; band < 6; ++band)
        EXPECT_GT(bands[band], 2000) << "no streak drawn in band " << band << " (mode " << (5 - band) % 3
                                     << ", stand " << ((5 - band) >= 3) << ")";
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
    int lit = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            lit += image.lit(x, y) ? 1 : 0;
    EXPECT_GT(lit, 10000) << "the sample's lanterns were not drawn";
}

TEST(LanternfallE2E, TheWindowBackEndRunsUnderXvfb)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const std::string shot = workPath("window.png");
    std::remove(shot.c_str());
    const HostRun run = runHost({"--frames", "90", "--screenshot", shot, fixture("streaks")}, "xvfb-run -a");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(hasLine(run, "UIApplication: window view of 1136x640 pixels"))
        << "the run did not go through the window back end:\n" << run.output;
    expectSixStreakBands(shot, run);
}

TEST(LanternfallE2E, BothInstallationPathsRunAndAnOpenedURLIsLogged)
{
    for (const char* version : {"5.1", "6.0", "7.1"}) {
        const HostRun run = runHost({"--headless", "--frames", "5", "--system-version", version,
                                     "--open-url", "lanternfall://gift?id=3", fixture("portrait")});
        EXPECT_EQ(run.exitCode, 0) << "system " << version << ":\n" << run.output;
        EXPECT_TRUE(hasLine(run, "url:lanternfall://gift?id=3")) << "system " << version << ":\n" << run.output;
        EXPECT_TRUE(hasLine(run, "portrait game laid out at 1136x640")) << "system " << version;
    }
}

TEST(LanternfallE2E, CommandLineMistakesEndWithUsageAndAnError)
{
    const HostRun unknown = runHost({"--no-such-option"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(contains(unknown, "usage: lanternfall")) << unknown.output;
    const HostRun badFrames = runHost({"--frames", "-3"});
    EXPECT_EQ(badFrames.exitCode, 2) << badFrames.output;
    const HostRun noGame = runHost({"--headless", "/no/such/game"});
    EXPECT_EQ(noGame.exitCode, 1);
    EXPECT_TRUE(contains(noGame, "/no/such/game")) << noGame.output;
    const HostRun help = runHost({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(contains(help, "--screenshot FILE")) << help.output;
}

}  // namespace
