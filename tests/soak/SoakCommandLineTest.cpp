// The soak driver's command line: every mistake ends with a line naming it (or the
// usage text alone for a rule between the counts) and status 2, before the app starts.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct DriverRun {
    int status = -1;
    std::string output;  // stdout and stderr together
};

DriverRun runSoakDriver(const std::vector<std::string>& args)
{
    // Bounded: a command line taken by mistake would start a long soak.
    std::string command = "timeout -s KILL 15 '" SOAK_DRIVER "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    DriverRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SoakCommandLine, MistakesAreUsageErrorsThatNameTheMistake)
{
    const std::string usage = "usage: soak_driver [--frames N] [--warmup W] [--sample-every S] [FIXTURE_DIR]";
    const struct {
        std::vector<std::string> args;
        std::string says;  // the first line
    } mistakes[] = {
        {{"--frames", "2x"}, "soak_driver: --frames wants a whole number above 0, not \"2x\""},
        {{"--warmup", "-250"}, "soak_driver: --warmup wants a whole number above 0, not \"-250\""},
        {{"--sample-every", "+500"}, "soak_driver: --sample-every wants a whole number above 0, not \"+500\""},
        {{"--frames", " 3000"}, "soak_driver: --frames wants a whole number above 0, not \" 3000\""},
        {{"--frames", "18446744073709554000"},
         "soak_driver: --frames wants a whole number above 0, not \"18446744073709554000\""},
        {{"--warmup"}, "soak_driver: --warmup needs a value"},
        {{"--bogus"}, "soak_driver: unknown option --bogus"},
        {{"-f", "3000"}, "soak_driver: unknown option -f"},
        {{"fixture-a", "fixture-b"}, "soak_driver: one fixture folder only (got fixture-a and fixture-b)"},
        {{""}, "soak_driver: FIXTURE_DIR is empty"},
        // The rules between the counts are in the usage text.
        {{"--frames", "3000", "--warmup", "300"}, usage},
        {{"--frames", "3000", "--sample-every", "600"}, usage},
        {{"--frames", "1000", "--warmup", "750", "--sample-every", "500"}, usage},
    };
    for (const auto& mistake : mistakes) {
        std::string shown;
        for (const std::string& arg : mistake.args)
            shown += " [" + arg + "]";
        const DriverRun run = runSoakDriver(mistake.args);
        EXPECT_EQ(run.status, 2) << shown << " must be a usage error:\n" << run.output;
        EXPECT_EQ(run.output.substr(0, run.output.find('\n')), mistake.says) << shown << ":\n" << run.output;
        EXPECT_NE(run.output.find(usage), std::string::npos) << shown << ":\n" << run.output;
        EXPECT_EQ(run.output.find("soak: "), std::string::npos) << shown << ": the soak must not start";
    }
}

}  // namespace
