// The engine application: the one object through which the engine hands
// control to the program, and the application singleton.
#pragma once

#include <string>

#include "base/ccMacros.h"

NS_CC_BEGIN

enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH
};

class ApplicationProtocol {
public:
    enum class Platform { OS_WINDOWS, OS_LINUX, OS_MAC, OS_ANDROID, OS_IPHONE, OS_IPAD };

    virtual ~ApplicationProtocol() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(double interval) = 0;
    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
};

class Application : public ApplicationProtocol {
public:
    // Registers this object as the application singleton.
    Application();
    // Clears the singleton, then destroys the script engine manager and the pool manager.
    ~Application() override;

    static Application* getInstance();

    // Runs applicationDidFinishLaunching; when it returns true, starts the frame driver. Returns 0.
    int run();

    void setAnimationInterval(double interval) override;
    LanguageType getCurrentLanguage() override;
    const char* getCurrentLanguageCode() override;
    Platform getTargetPlatform() override;
    // Called after a rotation with the view's new size; does nothing here.
    virtual void applicationScreenSizeChanged(int newWidth, int newHeight);

private:
    static Application* sm_pSharedApplication;
};

NS_CC_END
