// Reading config.json into the start-up settings. Every value's kind is tested
// before it is read: a value of another kind leaves its setting untouched.
#include "LaunchConfig.h"

#include <utility>

namespace {

LaunchConfig* s_sharedLaunchConfig = nullptr;

const int32_t kDefaultConsolePort = 6010;

// The member's value, or null when the object lacks the key. For a key that occurs
// more than once, the first occurrence is found.
const rapidjson::Value* findMember(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// Texts end at their first NUL, as an escaped \u0000 would otherwise carry one.
std::string textOf(const rapidjson::Value& value)
{
    return std::string(value.GetString());
}

bool isNonNegativeInt32(const rapidjson::Value& value)
{
    return value.IsInt() && value.GetInt() >= 0;
}

}  // namespace

ScreenSizePreset::ScreenSizePreset(const std::string& title, int32_t width, int32_t height)
    : title(title), width(width), height(height)
{
}

LaunchConfig* LaunchConfig::getInstance()
{
    if (s_sharedLaunchConfig == nullptr) {
        s_sharedLaunchConfig = new LaunchConfig();
    }
    return s_sharedLaunchConfig;
}

LaunchConfig::LaunchConfig()
    : _initViewSize(1136.0f, 640.0f),
      _viewName("Lanternfall"),
      _entryFile("src/main.lua"),
      _isLandscape(true),
      _isInit(false),
      _consolePort(kDefaultConsolePort)
{
}

void LaunchConfig::readConfig()
{
    _isInit = true;
    _consolePort = kDefaultConsolePort;

    cocos2d::FileUtils* files = cocos2d::FileUtils::getInstance();
    const std::string text = files->getStringFromFile(files->fullPathForFilename("config.json"));
    if (text.empty()) {
        return;
    }
    // The text is the whole file. The parser takes a NUL byte for the end of its input,
    // so a file holding one would be judged by the part before it: no valid JSON has one.
    if (text.find('\0') != std::string::npos) {
        return;
    }

    // Iterative parsing keeps a deeply nested text from exhausting the stack.
    _document.Parse<rapidjson::kParseIterativeFlag>(text.c_str());
    if (_document.HasParseError() || !_document.IsObject()) {
        return;
    }

    const rapidjson::Value* initCfg = findMember(_document, "init_cfg");
    if (initCfg != nullptr && initCfg->IsObject()) {
        readInitConfig(*initCfg);
    }
    const rapidjson::Value* screenSizes = findMember(_document, "simulator_screen_size");
    if (screenSizes != nullptr && screenSizes->IsArray() && !screenSizes->Empty()) {
        readScreenSizes(*screenSizes);
    }
}

void LaunchConfig::readInitConfig(const rapidjson::Value& initCfg)
{
    const rapidjson::Value* width = findMember(initCfg, "width");
    const rapidjson::Value* height = findMember(initCfg, "height");
    if (width != nullptr && height != nullptr && width->IsUint() && height->IsUint()) {
        _initViewSize.width = static_cast<float>(width->GetUint());
        _initViewSize.height = static_cast<float>(height->GetUint());
        if (_initViewSize.height > _initViewSize.width) {
            std::swap(_initViewSize.width, _initViewSize.height);
        }
    }

    const rapidjson::Value* name = findMember(initCfg, "name");
    if (name != nullptr && name->IsString()) {
        _viewName = textOf(*name);
    }
    const rapidjson::Value* landscape = findMember(initCfg, "isLandscape");
    if (landscape != nullptr && landscape->IsBool()) {
        _isLandscape = landscape->GetBool();
    }
    const rapidjson::Value* entry = findMember(initCfg, "entry");
    if (entry != nullptr && entry->IsString()) {
        _entryFile = textOf(*entry);
    }
    const rapidjson::Value* consolePort = findMember(initCfg, "consolePort");
    if (consolePort != nullptr && isNonNegativeInt32(*consolePort)) {
        _consolePort = consolePort->GetInt();
    }
}

void LaunchConfig::readScreenSizes(const rapidjson::Value& screenSizes)
{
    for (rapidjson::SizeType i = 0; i < screenSizes.Size(); ++i) {
        const rapidjson::Value& element = screenSizes[i];
        if (!element.IsObject()) {
            continue;
        }
        const rapidjson::Value* title = findMember(element, "title");
        const rapidjson::Value* width = findMember(element, "width");
        const rapidjson::Value* height = findMember(element, "height");
        if (title == nullptr || width == nullptr || height == nullptr) {
            continue;
        }
        // Sizes are stored as they stand: any 32-bit integer, no exchange, no range test.
        if (!title->IsString() || !width->IsInt() || !height->IsInt()) {
            continue;
        }
        _screenSizes.emplace_back(textOf(*title), width->GetInt(), height->GetInt());
    }
}
