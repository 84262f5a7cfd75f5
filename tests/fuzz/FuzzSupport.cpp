#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fuzzing {

namespace {

std::string* s_scratch = nullptr;

void removeScratch()
{
    if (s_scratch == nullptr)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(*s_scratch, ignored);
}

}  // namespace

const std::string& scratchDirectory()
{
    if (s_scratch == nullptr) {
        char pattern[] = "/tmp/lanternfall-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr)
            fail("scratch", "mkdtemp failed");
        s_scratch = new std::string(std::string(made) + "/");
        std::atexit(removeScratch);
    }
    return *s_scratch;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        fail("scratch", "could not write " + path);
}

void fail(const char* target, const std::string& what)
{
    std::fprintf(stderr, "[%s] broken rule: %s\n", target, what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzzing
