/*
 * Runs one frame per main-loop call: mainLoop returns while animation is stopped, otherwise
 * drawScene measures the delta, ticks the scheduler unless paused, enters any pending scene, draws
 * when a GL view is ready, and the current autorelease pool is then cleared. Pending and running
 * scenes are retained, and pause slows the loop instead of stopping it.
 */
#include "base/CCDirector.h"

#include <GLES2/gl2.h>

#include "2d/CCScene.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCScheduler.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGLView.h"
#include "platform/ios/CCDirectorCaller.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTextureCache.h"

NS_CC_BEGIN

namespace {
Director* s_sharedDirector = nullptr;
// The interval a paused director runs at: four frames a second.
constexpr double kPausedAnimationInterval = 1.0 / 4.0;
}  // namespace

Director* Director::getInstance()
{
    if (s_sharedDirector == nullptr)
        s_sharedDirector = new Director();
    return s_sharedDirector;
}

void Director::destroyInstance()
{
    Director* director = s_sharedDirector;
    if (director == nullptr)
        return;
    director->end();
    // Cleared before release, so getInstance never hands out the director being released.
    s_sharedDirector = nullptr;
    director->release();
}

Director::Director()
{
    _scheduler = new Scheduler();
    _renderer = new Renderer();
    _textureCache = new TextureCache();
}

Director::~Director()
{
    CC_SAFE_RELEASE(_textureCache);
    delete _renderer;
    _renderer = nullptr;
    CC_SAFE_RELEASE(_scheduler);
}

void Director::end()
{
    CCDirectorCaller::sharedDirectorCaller()->stopMainLoop();
    if (_runningScene) {
        // onExit precedes cleanup, the same order setNextScene uses.
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
        _runningScene = nullptr;
    }
    CC_SAFE_RELEASE_NULL(_nextScene);
    if (_textureCache)
        _textureCache->removeAllTextures();
    if (_renderer)
        _renderer->discardQueue();
    if (_openGLView) {
        _openGLView->end();  // closes the surface now, whoever still holds the view object
        _openGLView->release();
        _openGLView = nullptr;
    }
}

void Director::setOpenGLView(GLView* openGLView)
{
    if (openGLView == _openGLView)
        return;
    // The new view is retained before the old one is released, then the projection is rebuilt from
    // the new size.
    CC_SAFE_RETAIN(openGLView);
    CC_SAFE_RELEASE(_openGLView);
    _openGLView = openGLView;
    setProjectionFromView();
}

void Director::setProjectionFromView()
{
    const Size size = getWinSize();
    // No view gives a zero size and so an identity projection instead of a degenerate one.
    if (size.width <= 0.0f || size.height <= 0.0f) {
        _projection.setIdentity();
        return;
    }
    // For example, a 480x320 window maps x 0..480 and y 0..320 to clip space, with depth
    // -1024..1024.
    Mat4::createOrthographicOffCenter(0.0f, size.width, 0.0f, size.height, -1024.0f, 1024.0f, &_projection);
}

Size Director::getWinSize() const
{
    if (_openGLView == nullptr)
        return Size::ZERO;
    const Size& design = _openGLView->getDesignResolutionSize();
    // For example, a 0x0 design size with a 1136x640 frame yields 1136x640.
    if (design.width > 0.0f && design.height > 0.0f)
        return design;
    return _openGLView->getFrameSize();
}

Size Director::getVisibleSize() const
{
    return _openGLView ? _openGLView->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
}

void Director::setAnimationInterval(double interval)
{
    _animationInterval = interval;
    // When animation is stopped, the interval is only stored until the next startAnimation.
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void Director::stopAnimation()
{
    _invalid = true;
    CCDirectorCaller::sharedDirectorCaller()->stopMainLoop();
}

void Director::startAnimation()
{
    _lastUpdate = std::chrono::steady_clock::now();
    _hasLastUpdate = true;
    _invalid = false;
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(_animationInterval);
    // The first frame after a start would otherwise count the whole stopped time.
    _nextDeltaTimeZero = true;
}

void Director::pause()
{
    if (_paused)
        return;
    // For example, 1/60 s is saved and 0.25 s runs until resume.
    _oldAnimationInterval = _animationInterval;
    setAnimationInterval(kPausedAnimationInterval);
    _paused = true;
}

void Director::resume()
{
    if (!_paused)
        return;
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    _deltaTime = 0.0f;
    // Set here too because a stopped director's setAnimationInterval does not restart, so
    // startAnimation would not set it.
    _nextDeltaTimeZero = true;
}

void Director::purgeCachedData()
{
    if (_textureCache)
        _textureCache->removeUnusedTextures();
    FileUtils::getInstance()->purgeCachedEntries();
}

void Director::runWithScene(Scene* scene)
{
    // Only a first scene is taken; later ones need replaceScene.
    if (scene == nullptr || _runningScene != nullptr)
        return;
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene)
{
    if (scene == nullptr || scene == _nextScene)
        return;
    scene->retain();
    CC_SAFE_RELEASE(_nextScene);
    // The switch happens at the next drawScene, after the scheduler tick.
    _nextScene = scene;
}

void Director::setNextScene()
{
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = _nextScene;  // the reference taken in replaceScene moves here
    _nextScene = nullptr;
    if (_runningScene)
        _runningScene->onEnter();
}

void Director::calculateDeltaTime()
{
    const auto now = std::chrono::steady_clock::now();
    // For example, frames at 100.000 s and 100.016 s give 0.016, while the first frame after a
    // start or resume gives 0.
    if (_nextDeltaTimeZero || !_hasLastUpdate) {
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
    } else {
        _deltaTime = std::chrono::duration<float>(now - _lastUpdate).count();
        if (_deltaTime < 0.0f)
            _deltaTime = 0.0f;
    }
    _lastUpdate = now;
    _hasLastUpdate = true;
}

void Director::drawScene()
{
    calculateDeltaTime();
    _renderer->clearDrawStats();

    // While paused there is no ticking, but scene switches and drawing go on at the slower rate.
    if (!_paused)
        _scheduler->update(_deltaTime);

    if (_nextScene)
        setNextScene();

    // Without a view there is no GL context: the frame's logic runs, nothing is drawn.
    if (_openGLView && _openGLView->isOpenGLReady()) {
        _openGLView->makeCurrent();
        _openGLView->updateFrameSizeFromView();
        const Rect& viewport = _openGLView->getViewPortRect();
        const Size& frame = _openGLView->getFrameSize();
        // The full frame is cleared, then drawing is limited to the viewport rect, so areas
        // outside it stay cleared.
        glViewport(0, 0, static_cast<GLsizei>(frame.width), static_cast<GLsizei>(frame.height));
        _renderer->clear();
        glViewport(static_cast<GLint>(viewport.origin.x), static_cast<GLint>(viewport.origin.y),
                   static_cast<GLsizei>(viewport.size.width), static_cast<GLsizei>(viewport.size.height));
        // Rebuilt each frame since the frame size may have just changed.
        setProjectionFromView();
        if (_runningScene) {
            _runningScene->visit(_renderer, Mat4::IDENTITY, 0);
            _renderer->render();
        }
        _openGLView->swapBuffers();
    }

    // Counted whether or not anything was drawn.
    ++_totalFrames;
}

void Director::mainLoop()
{
    if (_invalid)
        return;
    drawScene();
    // Objects autoreleased during the frame are released here.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

NS_CC_END
