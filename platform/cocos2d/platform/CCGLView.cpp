/*
 * GLViewProtocol keeps the frame size, the design size and the resolution policy. Any change to
 * them reruns updateDesignResolutionSize, which derives the scales and a centred viewport and
 * refreshes the Director's projection when this is its view. GLView wraps a CCEAGLView surface
 * that it either owns or only borrows. end and eaglViewWillBeDestroyed drop the GL programs and
 * the state cache that belong to that surface's context. Touches are converted into design
 * coordinates and kept as the last touch.
 */
#include "platform/CCGLView.h"

#include <algorithm>
#include <cmath>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "platform/CCImage.h"
#include "renderer/CCGLProgram.h"
#include "renderer/ccGLStateCache.h"

NS_CC_BEGIN

void GLViewProtocol::setFrameSize(float width, float height)
{
    _screenSize = Size(width, height);
    updateDesignResolutionSize();
}

void GLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    // A zero side has no scale; keep the design size in use.
    if (width == 0.0f || height == 0.0f)
        return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = resolutionPolicy;
    updateDesignResolutionSize();
}

void GLViewProtocol::updateDesignResolutionSize()
{
    // With a non-positive side, the viewport covers the whole frame, the scales keep their old
    // values and the Director is not told.
    if (_screenSize.width <= 0.0f || _screenSize.height <= 0.0f || _designResolutionSize.width <= 0.0f ||
        _designResolutionSize.height <= 0.0f) {
        _viewPortRect = Rect(0.0f, 0.0f, _screenSize.width, _screenSize.height);
        return;
    }
    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;
    // Example: frame 1024x768 and design 480x320 give scales 2.133 and 2.4. SHOW_ALL takes 2.133,
    // which makes the viewport 1024x682.67 at y 42.67. NO_BORDER takes 2.4 instead.
    switch (_resolutionPolicy) {
        case ResolutionPolicy::NO_BORDER:
            _scaleX = _scaleY = std::max(_scaleX, _scaleY);
            break;
        case ResolutionPolicy::SHOW_ALL:
            _scaleX = _scaleY = std::min(_scaleX, _scaleY);
            break;
        // The design width is overwritten. For the frame above, the width becomes ceil(1024 / 2.4)
        // = 427, so the viewport fills the frame.
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
            break;
        default:
            break;
    }
    const float viewPortWidth = _designResolutionSize.width * _scaleX;
    const float viewPortHeight = _designResolutionSize.height * _scaleY;
    _viewPortRect = Rect((_screenSize.width - viewPortWidth) / 2.0f, (_screenSize.height - viewPortHeight) / 2.0f,
                         viewPortWidth, viewPortHeight);

    Director* director = Director::getInstance();
    if (director->getOpenGLView() == this)
        director->setProjectionFromView();
}

Size GLViewProtocol::getVisibleSize() const
{
    // With NO_BORDER, only part of the design area fits. For the frame above, that is 426.67x320,
    // starting at x 26.67.
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLViewProtocol::getVisibleOrigin() const
{
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2.0f,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2.0f);
    return Vec2::ZERO;
}

GLView* GLView::createWithRect(const std::string& viewName, Rect rect, float frameZoomFactor)
{
    // A non-positive zoom counts as 1. Only the width and height are zoomed, not the origin.
    const float zoom = frameZoomFactor > 0.0f ? frameZoomFactor : 1.0f;
    CGRect frame = CGRectMake(rect.origin.x, rect.origin.y, rect.size.width * zoom, rect.size.height * zoom);
    CCEAGLView* eaglview =
        CCEAGLView::viewWithFrame(frame, kEAGLColorFormatRGBA8, GL_DEPTH24_STENCIL8_OES, false, nullptr, false, 0);
    if (eaglview == nullptr) {
        log("cocos2d: GLView: cannot create the view \"%s\"", viewName.c_str());
        return nullptr;
    }
    eaglview->setTitle(viewName);
    GLView* view = new GLView(eaglview, true);
    view->setViewName(viewName);
    view->autorelease();
    return view;
}

GLView* GLView::createWithEAGLView(CCEAGLView* eaglview)
{
    if (eaglview == nullptr)
        return nullptr;
    GLView* view = new GLView(eaglview, false);
    view->autorelease();
    return view;
}

GLView::GLView(CCEAGLView* eaglview, bool ownsView) : _eaglview(eaglview), _ownsView(ownsView)
{
    // A new context: nothing of the cached GL state holds for it.
    GL::invalidateStateCache();
    const float width = static_cast<float>(eaglview->getWidth());
    const float height = static_cast<float>(eaglview->getHeight());
    // Design size equals frame size, and the policy starts as UNKNOWN, so both scales start at 1
    // with a full-frame viewport.
    _designResolutionSize = Size(width, height);
    setFrameSize(width, height);
    eaglview->setTouchDelegate(this);
}

GLView::~GLView()
{
    end();
}

bool GLView::isOpenGLReady()
{
    return _eaglview != nullptr;
}

void GLView::makeCurrent()
{
    if (_eaglview)
        _eaglview->makeCurrent();
}

void GLView::updateFrameSizeFromView()
{
    if (_eaglview == nullptr)
        return;
    const float width = static_cast<float>(_eaglview->getWidth());
    const float height = static_cast<float>(_eaglview->getHeight());
    if (width > 0.0f && height > 0.0f && (width != _screenSize.width || height != _screenSize.height))
        setFrameSize(width, height);
}

void GLView::swapBuffers()
{
    if (_eaglview)
        _eaglview->swapBuffers();
}

void GLView::end()
{
    if (_eaglview == nullptr)
        return;
    // Programs and cached state belong to this view's context.
    _eaglview->makeCurrent();
    GLProgramCache::destroyInstance();
    GL::invalidateStateCache();
    if (_eaglview->getTouchDelegate() == this)
        _eaglview->setTouchDelegate(nullptr);
    CCEAGLView* eaglview = _eaglview;
    _eaglview = nullptr;
    if (_ownsView)
        delete eaglview;
}

void GLView::eaglViewWillBeDestroyed(CCEAGLView* eaglview)
{
    // Unlike end, this makes no context current, leaves the touch delegate set and never deletes
    // the surface.
    if (eaglview != _eaglview)
        return;
    GLProgramCache::destroyInstance();
    GL::invalidateStateCache();
    _eaglview = nullptr;  // the shell deletes it; this view must not
}

void GLView::eaglViewDidRecreateBuffers(CCEAGLView* eaglview)
{
    if (eaglview == _eaglview)
        GL::invalidateStateCache();
}

bool GLView::saveFrameToPNG(const std::string& path)
{
    if (_eaglview == nullptr) {
        log("cocos2d: GLView: no surface to save a frame from");
        return false;
    }
    std::vector<unsigned char> pixels = _eaglview->readPixels();
    const int width = _eaglview->getWidth();
    const int height = _eaglview->getHeight();
    // readPixels must return 4 bytes per pixel of the current surface size; anything else is
    // treated as a failed read.
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("cocos2d: GLView: cannot read the frame back to save it to \"%s\"", path.c_str());
        return false;
    }
    // The window shows the colour and never the framebuffer's alpha.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return Image::saveRGBA8888ToFile(pixels.data(), width, height, path);
}

Vec2 GLView::convertToDesign(float x, float y) const
{
    // Undoes the viewport offset and scale, then flips y. Example with SHOW_ALL above: pixel (512,
    // 384) maps to design (240, 160).
    const float designX = (x - _viewPortRect.origin.x) / _scaleX;
    const float designYFromTop = (y - _viewPortRect.origin.y) / _scaleY;
    return Vec2(designX, _designResolutionSize.height - designYFromTop);
}

void GLView::handleTouchesBegin(int num, intptr_t[], float xs[], float ys[])
{
    if (num <= 0)
        return;
    // Only the first touch is used, and the ids are ignored.
    _lastTouch = convertToDesign(xs[0], ys[0]);
    _touchDown = true;
}

void GLView::handleTouchesMove(int num, intptr_t[], float xs[], float ys[])
{
    if (num <= 0)
        return;
    _lastTouch = convertToDesign(xs[0], ys[0]);
}

void GLView::handleTouchesEnd(int num, intptr_t[], float xs[], float ys[])
{
    if (num <= 0)
        return;
    _lastTouch = convertToDesign(xs[0], ys[0]);
    _touchDown = false;
}

NS_CC_END
