// The engine's OpenGL view: a frame (in pixels) over a CCEAGLView surface, a
// design resolution that scripts lay out against, and the policy that fits
// the design area into the frame.
#pragma once

#include <cstdint>
#include <string>

#include "CCEAGLView.h"
#include "base/CCRef.h"
#include "math/CCGeometry.h"

enum class ResolutionPolicy {
    EXACT_FIT = 0,
    NO_BORDER = 1,
    SHOW_ALL = 2,
    FIXED_HEIGHT = 3,
    FIXED_WIDTH = 4,
    UNKNOWN = 5,
};

NS_CC_BEGIN

class GLViewProtocol : public Ref {
public:
    ~GLViewProtocol() override = default;

    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void end() = 0;

    virtual const Size& getFrameSize() const { return _screenSize; }
    virtual void setFrameSize(float width, float height);
    // Ignored when width or height is 0. SHOW_ALL scales uniformly by the smaller of
    // frame/design on each axis and centres the design area.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    virtual Size getVisibleSize() const;
    virtual Vec2 getVisibleOrigin() const;
    // Viewport in pixels of the frame.
    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setViewName(const std::string& viewname) { _viewName = viewname; }
    const std::string& getViewName() const { return _viewName; }

protected:
    void updateDesignResolutionSize();

    Size _screenSize;
    Size _designResolutionSize;
    Rect _viewPortRect;
    std::string _viewName;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
};

class GLView : public GLViewProtocol, public CCEAGLViewTouchDelegate {
public:
    // A new view with its own surface of the given size (a window, or headless when
    // no display is there or headless mode is chosen). Autoreleased; null on failure.
    static GLView* createWithRect(const std::string& viewName, Rect rect, float frameZoomFactor = 1.0f);
    // Wraps a surface the platform shell made; frame and design size from its size. Autoreleased.
    static GLView* createWithEAGLView(CCEAGLView* eaglview);

    bool isOpenGLReady() override;
    // Makes the surface's context current (before drawing a frame).
    void makeCurrent();
    // Takes the surface's pixel size as the frame size when it changed (a resized
    // window), so the resolution policy fits the design area into the new frame.
    void updateFrameSizeFromView();
    void swapBuffers() override;
    void end() override;
    CCEAGLView* getEAGLView() const { return _eaglview; }
    // Writes the last drawn frame to a PNG file as the window shows it (opaque); false,
    // with a log line saying why, when it cannot. What stood at path is kept on failure.
    bool saveFrameToPNG(const std::string& path);

    // Touches from the surface, in frame pixels (top-left origin), converted to design coordinates.
    void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) override;
    void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) override;
    void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) override;
    // The surface goes away before this view: from then on the view is not ready.
    void eaglViewWillBeDestroyed(CCEAGLView* eaglview) override;
    // The surface bound objects of its own behind the GL state cache: the cache is forgotten.
    void eaglViewDidRecreateBuffers(CCEAGLView* eaglview) override;
    // A point in frame pixels (top-left origin) in design coordinates (bottom-left origin).
    Vec2 convertToDesign(float x, float y) const;
    // The last touch in design coordinates (bottom-left origin) and whether a touch is down.
    const Vec2& getLastTouchLocation() const { return _lastTouch; }
    bool isTouchDown() const { return _touchDown; }

protected:
    explicit GLView(CCEAGLView* eaglview, bool ownsView);
    ~GLView() override;

    CCEAGLView* _eaglview = nullptr;
    bool _ownsView = false;
    Vec2 _lastTouch;
    bool _touchDown = false;
};

NS_CC_END
