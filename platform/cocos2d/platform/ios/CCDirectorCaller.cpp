/*
 * Keeps one process-wide CCDirectorCaller that drives Director::mainLoop from a CADisplayLink on
 * the main run loop. Stopping or restarting invalidates the current link but only moves it to a
 * retired list. That list is emptied at the start of the next callback or in destroy, so a link
 * stopped inside its own callback is not deleted while that callback runs.
 */
#include "platform/ios/CCDirectorCaller.h"

#include "CADisplayLink.h"
#include "base/CCDirector.h"

namespace {
CCDirectorCaller* s_sharedDirectorCaller = nullptr;
}

CCDirectorCaller* CCDirectorCaller::sharedDirectorCaller()
{
    if (s_sharedDirectorCaller == nullptr)
        s_sharedDirectorCaller = new CCDirectorCaller();
    return s_sharedDirectorCaller;
}

void CCDirectorCaller::destroy()
{
    if (s_sharedDirectorCaller == nullptr)
        return;
    s_sharedDirectorCaller->stopMainLoop();
    s_sharedDirectorCaller->deleteRetiredLinks();
    delete s_sharedDirectorCaller;
    s_sharedDirectorCaller = nullptr;
}

void CCDirectorCaller::startMainLoop()
{
    stopMainLoop();
    _displayLink = new CADisplayLink([this] { doCaller(); });
    _displayLink->setFrameInterval(_frameInterval);
    _displayLink->addToMainRunLoop();
}

void CCDirectorCaller::stopMainLoop()
{
    if (_displayLink == nullptr)
        return;
    _displayLink->invalidate();
    _retiredLinks.push_back(_displayLink);
    _displayLink = nullptr;
}

void CCDirectorCaller::deleteRetiredLinks()
{
    for (CADisplayLink* link : _retiredLinks)
        delete link;
    _retiredLinks.clear();
}

void CCDirectorCaller::setAnimationInterval(double interval)
{
    // Refreshes per frame, truncated: 0.025 s gives 1 (every refresh), 0.25 s gives 15.
    _frameInterval = static_cast<int>(interval * 60.0);
    // The new interval takes effect only through the fresh link that startMainLoop makes; this
    // also starts the loop if it was stopped.
    startMainLoop();
}

void CCDirectorCaller::doCaller()
{
    // Only the firing link can be running now, and it is never among the retired ones.
    deleteRetiredLinks();
    cocos2d::Director::getInstance()->mainLoop();
}
