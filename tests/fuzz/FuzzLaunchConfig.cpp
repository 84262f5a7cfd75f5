// Fuzz target: config.json with arbitrary bytes. A fresh LaunchConfig reads the
// bytes from a scratch resource root; whatever they hold, the read must finish,
// mark the configuration as read, and leave only settings the reader allows; a
// file holding a NUL byte is no JSON and leaves every setting at its default.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "LaunchConfig.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& root = resourceRoot();
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzzing::writeFile(root + "config.json", text);

    LaunchConfig::destroyInstance();
    LaunchConfig* config = LaunchConfig::getInstance();
    config->readConfig();

    if (!config->isInit())
        fuzzing::fail(kTarget, "readConfig returned without marking the configuration as read");
    const cocos2d::Size viewSize = config->getInitViewSize();
    const bool defaultSize = viewSize.width == 1136.0f && viewSize.height == 640.0f;
    if (!defaultSize && viewSize.height > viewSize.width)
        fuzzing::fail(kTarget, "a configured view size was stored with its height above its width");
    if (!(viewSize.width >= 0.0f && viewSize.height >= 0.0f && viewSize.width <= 4294967296.0f))
        fuzzing::fail(kTarget, "the view size is negative, not a number or beyond an unsigned 32-bit value");
    if (config->getViewName().find('\0') != std::string::npos ||
        config->getEntryFile().find('\0') != std::string::npos)
        fuzzing::fail(kTarget, "a text setting kept a NUL character");

    if (text.find('\0') != std::string::npos && (!defaultSize || config->getViewName() != "Lanternfall" ||
                                                 config->getEntryFile() != "src/main.lua" || !config->isLandscape()))
        fuzzing::fail(kTarget, "a file holding a NUL byte gave settings");

    LaunchConfig::destroyInstance();
    return 0;
}
