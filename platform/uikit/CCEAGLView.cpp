#include "CCEAGLView.h"

#include <cstdlib>

#include "GLSurface.h"
#include "NSLog.h"

const char* const kEAGLColorFormatRGBA8 = "EAGLColorFormatRGBA8";
const char* const kEAGLColorFormatRGB565 = "EAGLColorFormatRGB565";

namespace {

CCEAGLView::Backend s_preferredBackend = CCEAGLView::Backend::Automatic;
CCEAGLView* s_currentView = nullptr;
uint64_t s_lastContextSerial = 0;

bool displayAvailable()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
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

namespace {
// Larger than any screen or GL render target this view is made for.
constexpr int kMaxViewSide = 16384;
}  // namespace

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

    // Sizes are checked as floats first: a float outside int's range has no int value.
    const float maxSide = static_cast<float>(kMaxViewSide);
    if (!(frame.size.width >= 1.0f && frame.size.width <= maxSide && frame.size.height >= 1.0f &&
          frame.size.height <= maxSide)) {
        NSLog("CCEAGLView: cannot make a view of %gx%g pixels", static_cast<double>(frame.size.width),
              static_cast<double>(frame.size.height));
        return nullptr;
    }
    const int width = static_cast<int>(frame.size.width);
    const int height = static_cast<int>(frame.size.height);
    const bool depthStencil = depthFormat != 0;

    CCEAGLView* view = new CCEAGLView();
    view->setFrame(frame);
    const Backend backend = s_preferredBackend;
    if (backend == Backend::Window || (backend == Backend::Automatic && displayAvailable()))
        view->_surface = GLSurface::createWindow(view, width, height, depthStencil);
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
    if (_surface && _surface->makeCurrent())
        s_currentView = this;
    if (_touchDelegate) {
        CCEAGLViewTouchDelegate* delegate = _touchDelegate;
        _touchDelegate = nullptr;
        delegate->eaglViewWillBeDestroyed(this);
    }
    _surface.reset();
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
    if (_surface)
        _surface->setTitle(title);
}

void CCEAGLView::setFrameSize(int width, int height)
{
    if (!_surface || width <= 0 || height <= 0)
        return;
    if (_surface->resize(width, height)) {
        s_currentView = this;
        setFrame(CGRectMake(_frame.origin.x, _frame.origin.y, static_cast<float>(width), static_cast<float>(height)));
    }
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
    ++_presentedFrames;
}

std::vector<unsigned char> CCEAGLView::readPixels() const
{
    if (!_surface)
        return {};
    std::vector<unsigned char> pixels = _surface->readPixels();
    s_currentView = const_cast<CCEAGLView*>(this);
    return pixels;
}

void CCEAGLView::pollEvents()
{
    GLSurface::pollWindowEvents();
}
