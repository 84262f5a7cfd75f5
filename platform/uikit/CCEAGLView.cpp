/*
 * Makes and tracks GL views. viewWithFrame checks the frame, picks a window or headless GLSurface
 * from the preferred back end, and gives each new context a serial from a process-wide counter.
 * File-scope state records the view whose context was last made current. Creation, makeCurrent, a
 * buffer rebuild, readPixels and destruction each update it, and the destructor clears it. Size,
 * drawing and read-back calls pass through to the surface; a view without one reports size 0 and
 * headless.
 */
#include "CCEAGLView.h"

#include <cmath>
#include <cstdlib>

#include "GLSurface.h"
#include "NSLog.h"

const char* const kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";
const char* const kEAGLColorFormatRGB565 = "EAGLColorFormatRGB565";

namespace {

// Read only when a view is made, so a change affects later views alone.
CCEAGLView::Backend s_preferredBackend = CCEAGLView::Backend::Automatic;
std::function<std::string()> s_titleProvider;
CCEAGLView* s_currentView = nullptr;
// Only ever incremented, so serials start at 1 and 0 never names a context.
uint64_t s_lastContextSerial = 0;

bool displayAvailable()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

void CCEAGLView::setPreferredBackend(Backend backend)
{
    s_preferredBackend = backend;
}

CCEAGLView::Backend CCEAGLView::getPreferredBackend()
{
    return s_preferredBackend;
}

CCEAGLView* CCEAGLView::getCurrentView()
{
    return s_currentView;
}

uint64_t CCEAGLView::getCurrentContextSerial()
{
    return s_currentView ? s_currentView->_contextSerial : 0;
}

void CCEAGLView::setTitleProvider(std::function<std::string()> provider)
{
    s_titleProvider = std::move(provider);
}

CCEAGLView::CCEAGLView() = default;

CCEAGLView* CCEAGLView::viewWithFrame(CGRect frame, const char* pixelFormat, unsigned int depthFormat,
                                      bool preserveBackbuffer, void* sharegroup, bool multiSampling,
                                      unsigned int numberOfSamples)
{
    // The colour target is RGBA8 whatever is asked; the other options have no meaning here.
    (void)pixelFormat;
    (void)preserveBackbuffer;
    (void)sharegroup;
    (void)multiSampling;
    (void)numberOfSamples;

    // Any finite size of at least a pixel a side is taken; the surface fits it to what it can make.
    const double width = frame.size.width;
    const double height = frame.size.height;
    // Written as a negated test so that NaN, for which every comparison is false, is rejected too;
    // a 0.5x100 frame fails here.
    if (!(width >= 1.0 && height >= 1.0 && std::isfinite(width) && std::isfinite(height))) {
        NSLog("CCEAGLView: cannot make a view of %gx%g pixels", width, height);
        return nullptr;
    }
    // Any nonzero format only asks for a depth/stencil attachment; the format value itself is not
    // passed on.
    const bool depthStencil = depthFormat != 0;

    CCEAGLView* view = new CCEAGLView();
    view->setFrame(frame);
    // Taken once here; a later provider change does not reach existing views.
    if (s_titleProvider)
        view->_title = s_titleProvider();
    const Backend backend = s_preferredBackend;
    if (backend == Backend::Window || (backend == Backend::Automatic && displayAvailable()))
        view->_surface = GLSurface::createWindow(view, width, height, depthStencil);
    // Headless is the fallback for Automatic, including after a failed window, but never for
    // Window, so a forced Window without a window gives null.
    if (!view->_surface && backend != Backend::Window)
        view->_surface = GLSurface::createHeadless(width, height, depthStencil);
    if (!view->_surface) {
        NSLog("CCEAGLView: no OpenGL ES 2.0 context could be made");
        delete view;
        return nullptr;
    }
    // A new surface leaves its context current.
    view->_contextSerial = ++s_lastContextSerial;
    s_currentView = view;
    return view;
}

CCEAGLView::~CCEAGLView()
{
    // Makes this view's context current before teardown, so the delegate and the surface release
    // their GL objects in the context that made them.
    if (_surface && _surface->makeCurrent())
        s_currentView = this;
    if (_touchDelegate) {
        // Cleared before the call, so the view no longer points at the delegate while that
        // delegate tears itself down.
        CCEAGLViewTouchDelegate* delegate = _touchDelegate;
        _touchDelegate = nullptr;
        delegate->eaglViewWillBeDestroyed(this);
    }
    _surface.reset();
    // Leaves another view in place if that view is the current one.
    if (s_currentView == this)
        s_currentView = nullptr;
}

int CCEAGLView::getWidth() const
{
    return _surface ? _surface->width() : 0;
}

int CCEAGLView::getHeight() const
{
    return _surface ? _surface->height() : 0;
}

bool CCEAGLView::isHeadless() const
{
    return _surface ? _surface->isHeadless() : true;
}

void CCEAGLView::setTitle(const std::string& title)
{
    _title = title;
    if (_surface)
        _surface->setTitle(title);
}

void CCEAGLView::setFrameSize(int width, int height)
{
    // Non-positive sizes, and views without a surface, are ignored.
    if (!_surface || width <= 0 || height <= 0)
        return;
    if (_surface->resize(width, height)) {
        // Only a successful resize changes the frame, and the origin is kept. The frame takes the
        // asked size even when the surface fitted a smaller one, which getWidth and getHeight
        // report.
        surfaceDidRecreateBuffers();
        setFrame(CGRectMake(_frame.origin.x, _frame.origin.y, static_cast<float>(width), static_cast<float>(height)));
    }
}

void CCEAGLView::surfaceDidRecreateBuffers()
{
    // The surface made its context current to do it.
    s_currentView = this;
    if (_touchDelegate)
        _touchDelegate->eaglViewDidRecreateBuffers(this);
}

bool CCEAGLView::makeCurrent()
{
    if (!_surface || !_surface->makeCurrent())
        return false;
    s_currentView = this;
    return true;
}

void CCEAGLView::swapBuffers()
{
    if (!_surface)
        return;
    _surface->present();
    // Counts every present, headless ones included.
    ++_presentedFrames;
}

std::vector<unsigned char> CCEAGLView::readPixels() const
{
    if (!_surface)
        return {};
    std::vector<unsigned char> pixels = _surface->readPixels();
    // A const method updating process-wide tracking, hence the cast; the read-back is treated as
    // leaving this view's context current.
    s_currentView = const_cast<CCEAGLView*>(this);
    return pixels;
}

void CCEAGLView::pollEvents()
{
    // Static: one poll serves the windows of all views.
    GLSurface::pollWindowEvents();
}
