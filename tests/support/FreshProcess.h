// A process of its own for a test case, for what lives once per process and is
// never undone: the application and its launch, the engine's singletons, the
// launch configuration.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

// In the child: runs the case and exits 0, or prints its failures on the error
// output and exits 1.
[[noreturn]] inline void runAndExitWithItsFailures(const std::function<void()>& body)
{
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failures = 0;
    for (int i = 0; i < results.size(); ++i) {
        const testing::TestPartResult& result = results.GetTestPartResult(i);
        if (!result.failed())
            continue;
        ++failures;
        std::fprintf(stderr, "%s:%d: Failure\n%s\n", result.file_name() ? result.file_name() : "(unknown file)",
                     result.line_number(), result.message());
    }
    std::fflush(stderr);
    std::exit(failures == 0 ? 0 : 1);
}

// Runs `body` in a process of its own: a new run of this test program, as a death
// test's child started afresh (not forked: the GL driver's threads do not survive
// a fork). There the application, the director, the Lua engine and the launch
// configuration all start unmade, as when the app starts. A failure of the body
// fails the test here, with the child's output.
inline void inFreshProcess(const std::function<void()>& body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runAndExitWithItsFailures(body), testing::ExitedWithCode(0), "")
        << "the case failed in its own process; its failures are in the output above";
}
