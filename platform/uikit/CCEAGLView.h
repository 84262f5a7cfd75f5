// The OpenGL ES view: a GL ES 2.0 context with its render target, either a
// desktop window (GLFW) or headless (EGL surfaceless, into a framebuffer
// object). Window events are handed to the listeners below; touches go to the
// touch delegate (the engine's GL view).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "UIView.h"

extern const char* const kEAGLColorFormatRGBA8;
extern const char* const kEAGLColorFormatRGB565;
#ifndef GL_DEPTH24_STENCIL8_OES
#define GL_DEPTH24_STENCIL8_OES 0x88F0
#endif

class CCEAGLView;

// Receives touches in view pixels, top-left origin.
class CCEAGLViewTouchDelegate {
public:
    virtual ~CCEAGLViewTouchDelegate() = default;
    virtual void handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) = 0;
    virtual void handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) = 0;
    virtual void handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) = 0;
    // The view is being destroyed (its context still current): drop every use of it.
    virtual void eaglViewWillBeDestroyed(CCEAGLView*) {}
    // The view made its buffers anew (a resize), binding GL objects of its own on the way
    // (its context current): whatever GL state the delegate remembers no longer holds.
    virtual void eaglViewDidRecreateBuffers(CCEAGLView*) {}
};

class GLSurface;  // one back end: window or headless

class CCEAGLView : public UIView {
public:
    // Which back end new views use. Automatic picks the window when a display is
    // there (DISPLAY or WAYLAND_DISPLAY set) and headless otherwise.
    enum class Backend { Automatic, Window, Headless };
    static void setPreferredBackend(Backend backend);
    static Backend getPreferredBackend();

    // A view with its own current GL context whose render target has the frame's size, or,
    // when the GL or the display cannot take that, the largest size of the same aspect that
    // they take (the log says so). Null (with a log line) when the frame has a side below 1
    // pixel or no context can be made. depthFormat 0 means no depth buffer.
    static CCEAGLView* viewWithFrame(CGRect frame, const char* pixelFormat, unsigned int depthFormat,
                                     bool preserveBackbuffer, void* sharegroup, bool multiSampling,
                                     unsigned int numberOfSamples);
    ~CCEAGLView() override;

    void setMultipleTouchEnabled(bool enabled) { _multipleTouchEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return _multipleTouchEnabled; }
    // Size of the render target in pixels.
    int getWidth() const;
    int getHeight() const;
    bool isHeadless() const;
    // The window's title (kept, and unused, headless).
    void setTitle(const std::string& title);
    const std::string& getTitle() const { return _title; }
    // Where new views take their title from (a window shows it); none gives an empty title.
    static void setTitleProvider(std::function<std::string()> provider);
    // Resizes the render target (a window is resized too), within the same bounds as a new view.
    void setFrameSize(int width, int height);
    // Called by the surface each time it has made its buffers anew outside setFrameSize
    // (a window resized by its user); tells the touch delegate.
    void surfaceDidRecreateBuffers();

    // Makes this view's context current; false when it cannot.
    bool makeCurrent();
    // The view whose context was last made current (creation makes it current too);
    // null when there is none, e.g. before any view exists or after it is gone.
    static CCEAGLView* getCurrentView();
    // Identifies this view's GL context: unique in the process, never reused. GL objects
    // remember it, so that they are deleted only in the context that made them.
    uint64_t getContextSerial() const { return _contextSerial; }
    // The serial of the current view's context; 0 when no view is current.
    static uint64_t getCurrentContextSerial();
    // Presents the frame; headless, the frame stays in the framebuffer object for readPixels.
    void swapBuffers();
    // RGBA8888 rows, top row first, of the frame last drawn.
    std::vector<unsigned char> readPixels() const;
    uint64_t getPresentedFrames() const { return _presentedFrames; }

    void setTouchDelegate(CCEAGLViewTouchDelegate* delegate) { _touchDelegate = delegate; }
    CCEAGLViewTouchDelegate* getTouchDelegate() const { return _touchDelegate; }

    // Window events (never raised headless). The shell maps them onto the app's lifecycle.
    struct Listener {
        std::function<void(bool focused)> focusChanged;
        std::function<void(bool iconified)> iconifyChanged;
        std::function<void()> closeRequested;
        std::function<void(int width, int height)> resized;
        // The user asked for a memory warning, as the phone's system raises one under memory
        // pressure (a window's key M).
        std::function<void()> memoryWarningRequested;
    };
    void setListener(Listener listener) { _listener = std::move(listener); }
    const Listener& getListener() const { return _listener; }

    // Polls the window system for every view; calls listeners and the touch delegate.
    static void pollEvents();

private:
    CCEAGLView();

    std::unique_ptr<GLSurface> _surface;
    CCEAGLViewTouchDelegate* _touchDelegate = nullptr;
    Listener _listener;
    std::string _title;
    bool _multipleTouchEnabled = false;
    uint64_t _presentedFrames = 0;
    uint64_t _contextSerial = 0;

    friend class GLSurface;
};
