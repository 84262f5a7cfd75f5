// The program's view and screenshot as a user meets them: a design size larger than
// any screen, a screenshot target that is not a file to replace, an existing file
// replaced, the frame saved as the window shows it, and the window's title.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "E2ESupport.h"

namespace {

// Runs the host under a virtual X server with one 1280x800 screen at 24-bit depth; -a picks a free
// display number, so runs at the same time do not clash.
const char* const kXvfb = "xvfb-run -a -s '-screen 0 1280x800x24'";

bool haveXvfb()
{
    // The shell exits 0 only when it finds xvfb-run on the path; its output is thrown away so the
    // test log stays clean.
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// The "<kind> view of WxH pixels" line of a run; false when there is none.
bool viewSize(const HostRun& run, int* width, int* height)
{
    std::smatch match;
    // Static, so the pattern is compiled once for all calls; groups 2 and 3 are the width and
    // height.
    static const std::regex line("(headless|window) view of ([0-9]+)x([0-9]+) pixels");
    if (!std::regex_search(run.output, match, line))
        return false;
    *width = std::stoi(match[2]);
    *height = std::stoi(match[3]);
    return true;
}

TEST(LanternfallScreen, ADesignSizeLargerThanAnyScreenRunsAtTheLargestSizeOfItsAspect)
{
    const std::string shot = workPath("wide.png");
    // A file left from an earlier run is removed first, so readPNG below can only succeed on a
    // frame this run wrote.
    std::remove(shot.c_str());
    const HostRun run = runHost({"--headless", "--frames", "3", "--screenshot", shot, fixture("wide")});
    ASSERT_EQ(run.exitCode, 0) << "a 20000x600 game must run:\n" << run.output;
    EXPECT_TRUE(hasLine(run, "wide game laid out at 20000x600")) << "scripts must see the configured size:\n"
                                                                 << run.output;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(viewSize(run, &width, &height)) << run.output;
    EXPECT_LE(width, 20000);
    // Cross-multiplied aspect check that allows one pixel of rounding in the height. For example,
    // 1280x38 gives 1280*600 - 38*20000 = 768000 - 760000 = 8000, which is within 20000.
    EXPECT_LE(std::abs(width * 600 - height * 20000), 20000)
        << width << "x" << height << " is not of 20000x600's aspect";
    Image image;
    ASSERT_TRUE(readPNG(shot, image)) << "the frame of the view must be saved:\n" << run.output;
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);

    // The headless checks above have already run; only the windowed half depends on xvfb-run.
    if (!haveXvfb())
        GTEST_SKIP() << "xvfb-run is not installed";
    const HostRun windowed = runHost({"--frames", "3", fixture("wide")}, kXvfb);
    ASSERT_EQ(windowed.exitCode, 0) << windowed.output;
    // 1280 * 600 / 20000 = 38.4, so a 1280-wide window of this aspect is 38 pixels high.
    EXPECT_TRUE(hasLine(windowed, "UIApplication: window view of 1280x38 pixels"))
        << "the window must take the largest size of its aspect that a 1280x800 display holds:\n"
        << windowed.output;
    EXPECT_TRUE(hasLine(windowed, "wide game laid out at 20000x600")) << windowed.output;
}

TEST(LanternfallScreen, AScreenshotTargetThatIsNotARegularFileIsLeftAsItIsAndTheRunFails)
{
    struct Target {
        const char* name;
        mode_t type;
        int (*make)(const char* path);
    };
    // Each target carries the file type lstat must still report after the run.
    const Target targets[] = {
        {"fifo", S_IFIFO, [](const char* p) { return mkfifo(p, 0644); }},
        {"folder", S_IFDIR, [](const char* p) { return mkdir(p, 0755); }},
        // As /dev/full was: only root may make one.
        {"device", S_IFCHR, [](const char* p) { return mknod(p, S_IFCHR | 0666, makedev(1, 7)); }},
    };
    for (const Target& t : targets) {
        const std::string path = workPath(std::string("target-") + t.name);
        std::remove(path.c_str());
        // Only making the device may fail, since that needs root. The expectation passes just for
        // that case, so a failure to make the fifo or folder is reported.
        if (t.make(path.c_str()) != 0) {
            EXPECT_STREQ(t.name, "device") << "could not make the " << t.name;
            continue;
        }
        const HostRun run = runHost({"--headless", "--frames", "2", "--screenshot", path, fixture("portrait")});
        EXPECT_EQ(run.exitCode, 1) << t.name << ": a screenshot that was not written must fail the run:\n"
                                   << run.output;
        EXPECT_TRUE(contains(run, "not a regular file; it is left as it is")) << t.name << ":\n" << run.output;
        // Zero-initialised, so a failed lstat leaves st_mode at 0 and the type check below fails
        // too.
        struct stat info {};
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << t.name << " was removed";
        EXPECT_EQ(info.st_mode & S_IFMT, t.type) << t.name << " was replaced";
        // Cleans up so the next target and the next run start from an empty path; on POSIX, remove
        // also deletes the empty folder.
        std::remove(path.c_str());
    }
}

TEST(LanternfallScreen, AScreenshotReplacesAnOldFileAndIsOpaqueAsTheWindowShowsIt)
{
    const std::string shot = workPath("opaque.png");
    // The old bytes are not a PNG, so readPNG succeeds only if the run replaced the file.
    if (FILE* old = std::fopen(shot.c_str(), "wb")) {
        std::fputs("an old screenshot", old);
        std::fclose(old);
    }
    const HostRun run = runHost({"--headless", "--frames", "90", "--screenshot", shot, fixture("streaks")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Image image;
    ASSERT_TRUE(readPNG(shot, image)) << "the old file must be replaced by the frame:\n" << run.output;
    int lit = 0;
    int translucent = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            lit += image.lit(x, y) ? 1 : 0;
            // Alpha is the fourth byte of each RGBA pixel; the index is widened to size_t before
            // multiplying.
            translucent += image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] != 255 ? 1 : 0;
        }
    }
    EXPECT_GT(lit, 10000) << "the streaks must be in the frame";
    EXPECT_EQ(translucent, 0) << "every pixel must be opaque, as the window shows it";
}

TEST(LanternfallScreen, TheWindowIsTitledWithTheConfiguredViewName)
{
    if (!haveXvfb() || std::system("command -v xwininfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run or xwininfo is not installed";
    // The host runs for 600 refreshes (ten seconds at the window's pace) while the window
    // list is read until the title shows; then the host is stopped.
    const std::string script = hostCommand({"--frames", "600", fixture("portrait")}) +
                               " & host=$!; i=0; "
                               "while [ $i -lt 400 ] && kill -0 $host 2>/dev/null; do "
                               "xwininfo -root -tree | grep -F '\"Portrait\": (' && break; "
                               "sleep 0.05; i=$((i+1)); done; kill $host 2>/dev/null; wait $host; true";
    // The script is passed to sh -c as one quoted argument, so its background job and loop run
    // inside the virtual display. The trailing true makes the exit status ignorable, leaving the
    // result to the output check.
    const HostRun run = runCommand(std::string(kXvfb) + " sh -c " + quoted(script));
    // grep prints the matching window line, so the title appears in the output only when a window
    // carried it.
    EXPECT_TRUE(contains(run, "\"Portrait\": (")) << "no window titled \"Portrait\":\n" << run.output;
}

}  // namespace
