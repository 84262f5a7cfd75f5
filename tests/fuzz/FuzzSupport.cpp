/*
 * Supplies the scratch folder that lasts the whole process, and turns a broken rule into a logged
 * abort.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include "TempDir.h"

namespace fuzzing {

const std::string& scratchDirectory()
{
    static const TempDir scratch("lanternfall-fuzz");
    return scratch.path();
}

void fail(const char* target, const std::string& what)
{
    std::fprintf(stderr, "[%s] broken rule: %s\n", target, what.c_str());
    // Flushed first, so the message is written before abort ends the process.
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzzing
