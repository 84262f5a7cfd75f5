// Replays every fuzz target over its committed corpus with the ordinary
// compiler, so the inputs that once found a fault, and the seeds that reach each
// branch, run with every test run. A target that breaks a rule aborts with the
// rule's text; the log line before it names the input file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// Each target's LLVMFuzzerTestOneInput, renamed when built for the replay.
extern "C" int lanternfallFuzzLaunchConfig(const uint8_t* data, size_t size);
extern "C" int lanternfallFuzzScriptLoader(const uint8_t* data, size_t size);
extern "C" int lanternfallFuzzFileSendMessages(const uint8_t* data, size_t size);
extern "C" int lanternfallFuzzStripBuilder(const uint8_t* data, size_t size);
extern "C" int lanternfallFuzzMotionStreak(const uint8_t* data, size_t size);

namespace {

struct Target {
    const char* corpus;
    int (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {
    {"launch_config", lanternfallFuzzLaunchConfig},          {"script_loader", lanternfallFuzzScriptLoader},
    {"file_send_messages", lanternfallFuzzFileSendMessages}, {"strip_builder", lanternfallFuzzStripBuilder},
    {"motion_streak", lanternfallFuzzMotionStreak},
};

// Names the target in test listings instead of printing its bytes.
void PrintTo(const Target& target, std::ostream* out)
{
    *out << target.corpus;
}

std::vector<std::filesystem::path> corpusFiles(const std::string& name)
{
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dir = std::filesystem::path(FUZZ_CORPUS_DIR) / name;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CorpusReplay : public ::testing::TestWithParam<Target> {};

TEST_P(CorpusReplay, EveryCommittedInputPasses)
{
    const Target& target = GetParam();
    const auto files = corpusFiles(target.corpus);
    ASSERT_FALSE(files.empty()) << "the corpus of " << target.corpus << " is missing from " << FUZZ_CORPUS_DIR;
    for (const auto& file : files) {
        const std::string bytes = readAll(file);
        std::fprintf(stderr, "replaying %s\n", file.string().c_str());
        EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
            << "the target refused " << file;
    }
}

INSTANTIATE_TEST_SUITE_P(FuzzTargets, CorpusReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) {
                             std::string name = info.param.corpus;
                             name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                             return name;
                         });

}  // namespace
