// The host's start-up settings, read once at launch from the optional resource
// file config.json: design view size, view name, entry script, orientation, and
// two settings that are kept but used by nothing (console port, named screen sizes).
#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

#include "math/CCGeometry.h"
#include "platform/CCFileUtils.h"

// One named screen size from "simulator_screen_size", stored as the file gives it.
struct ScreenSizePreset {
    ScreenSizePreset(const std::string& title, int32_t width, int32_t height);

    std::string title;
    int32_t width;
    int32_t height;
};

class LaunchConfig {
public:
    // The one instance, created with the defaults on first use; never null.
    static LaunchConfig* getInstance();

    // Fills the settings from config.json found along the resource search paths.
    // Anything missing, unreadable or of another kind leaves that setting as it was.
    void readConfig();

    // True once readConfig has started, whether or not a file was there.
    bool isInit() const { return _isInit; }
    // Width is at least height whenever a size came from the file.
    cocos2d::Size getInitViewSize() const { return _initViewSize; }
    std::string getViewName() const { return _viewName; }
    std::string getEntryFile() const { return _entryFile; }
    bool isLandscape() const { return _isLandscape; }

private:
    LaunchConfig();
    void readInitConfig(const rapidjson::Value& initCfg);
    void readScreenSizes(const rapidjson::Value& screenSizes);

    std::vector<ScreenSizePreset> _screenSizes;
    cocos2d::Size _initViewSize;
    std::string _viewName;
    std::string _entryFile;
    bool _isLandscape;
    bool _isInit;
    int32_t _consolePort;
    rapidjson::Document _document;
};
