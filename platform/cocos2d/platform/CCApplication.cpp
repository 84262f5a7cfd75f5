/*
 * An application singleton. The most recently constructed Application registers itself, and run
 * hands control to the CCDirectorCaller main loop once launching succeeds. The language, language
 * code and platform queries return fixed values.
 */
#include "platform/CCApplication.h"

#include "base/CCAutoreleasePool.h"
#include "base/CCScriptSupport.h"
#include "platform/ios/CCDirectorCaller.h"

NS_CC_BEGIN

Application* Application::sm_pSharedApplication = nullptr;

Application::Application()
{
    sm_pSharedApplication = this;
}

Application::~Application()
{
    // The slot is cleared only while it still points at this object, so destroying an older
    // instance leaves a newer one registered.
    if (sm_pSharedApplication == this)
        sm_pSharedApplication = nullptr;
    ScriptEngineManager::destroyInstance();
    PoolManager::destroyInstance();
}

Application* Application::getInstance()
{
    return sm_pSharedApplication;
}

int Application::run()
{
    if (applicationDidFinishLaunching())
        CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return 0;
}

void Application::setAnimationInterval(double interval)
{
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

LanguageType Application::getCurrentLanguage()
{
    return LanguageType::ENGLISH;
}

const char* Application::getCurrentLanguageCode()
{
    return "en";
}

ApplicationProtocol::Platform Application::getTargetPlatform()
{
    return Platform::OS_IPHONE;
}

void Application::applicationScreenSizeChanged(int, int) {}

NS_CC_END
