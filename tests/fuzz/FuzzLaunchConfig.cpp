// Fuzz target: config.json with arbitrary bytes. The program reads its one
// LaunchConfig once; here the one instance of the fuzzing process reads every
// input in turn, each over the settings the inputs before it left, as a second
// read in the program would. Whatever the bytes hold, the read must finish, mark
// the configuration as read, and leave only settings the reader allows; a file
// holding a NUL byte is no JSON and changes no setting.
//
// A fresh instance for each input would need a fresh process, and libFuzzer
// sees no coverage from a child. The instance keeps every parsed document and
// screen size, so the process grows slowly with the inputs it has read; a
// minute's run stays far below the reliability stage's memory limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "LaunchConfig.h"
#include "TempDir.h"
#include "platform/CCFileUtils.h"

namespace {

const char* const kTarget = "launch_config";

const std::string& resourceRoot()
{
    static const std::string root = [] {
        const std::string dir = fuzzing::scratchDirectory();
        cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir);
        return dir;
    }();
    return root;
}

struct Settings {
    cocos2d::Size viewSize;
    std::string viewName;
    std::string entryFile;
    bool landscape;

    explicit Settings(const LaunchConfig& config)
        : viewSize(config.getInitViewSize()),
          viewName(config.getViewName()),
          entryFile(config.getEntryFile()),
          landscape(config.isLandscape())
    {
    }
    bool operator==(const Settings& other) const
    {
        return viewSize.width == other.viewSize.width && viewSize.height == other.viewSize.height &&
               viewName == other.viewName && entryFile == other.entryFile && landscape == other.landscape;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& root = resourceRoot();
    const std::string text(reinterpret_cast<const char*>(data), size);
    writeFile(root + "config.json", text);

    LaunchConfig* config = LaunchConfig::getInstance();
    const Settings before(*config);
    config->readConfig();
    const Settings after(*config);

    if (!config->isInit())
        fuzzing::fail(kTarget, "readConfig returned without marking the configuration as read");
    const cocos2d::Size viewSize = after.viewSize;
    const bool sizeKept = viewSize.width == before.viewSize.width && viewSize.height == before.viewSize.height;
    if (!sizeKept && viewSize.height > viewSize.width)
        fuzzing::fail(kTarget, "a configured view size was stored with its height above its width");
    if (!(viewSize.width >= 0.0f && viewSize.height >= 0.0f && viewSize.width <= 4294967296.0f))
        fuzzing::fail(kTarget, "the view size is negative, not a number or beyond an unsigned 32-bit value");
    if (after.viewName.find('\0') != std::string::npos || after.entryFile.find('\0') != std::string::npos)
        fuzzing::fail(kTarget, "a text setting kept a NUL character");

    if (text.find('\0') != std::string::npos && !(after == before))
        fuzzing::fail(kTarget, "a file holding a NUL byte changed a setting");
    return 0;
}
