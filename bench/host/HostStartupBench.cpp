// Whole-process start-up: the lanternfall program on the sample game, headless,
// from process start until it has presented its first frame and exited, beside
// a bare program that makes the same GL context and presents one frame. Each
// iteration is one child process; its wall time is the measurement and its
// peak resident memory is reported as a counter (kB, the largest seen).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

// Runs the program to its end; false when it could not run or failed.
bool runChild(const std::vector<std::string>& args, long& maxRssKb)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    maxRssKb = std::max(maxRssKb, usage.ru_maxrss);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void runProcess(benchmark::State& state, const std::vector<std::string>& args)
{
    long maxRssKb = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!runChild(args, maxRssKb)) {
            state.SkipWithError("the program failed");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["peak_rss_kB"] = static_cast<double>(maxRssKb);
}

void BM_BareContextFirstFrame(benchmark::State& state)
{
    runProcess(state, {BARE_FRAME_PROGRAM});
}

void BM_HostStartToFirstFrame(benchmark::State& state)
{
    setenv("LANTERNFALL_WRITABLE_PATH", BENCH_WORK_DIR "/writable/", 1);
    runProcess(state, {LANTERNFALL_PROGRAM, "--headless", "--frames", "1", SAMPLE_GAME_DIR});
}

}  // namespace

BENCHMARK(BM_BareContextFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HostStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
