/*
 * Gives OpenGL ES 2.0 contexts that need no window, using EGL's surfaceless platform, and renders
 * into a GLSurfaceFramebuffer whose colour is a renderbuffer. All surfaces share one display for
 * the process. create() resolves that display, picks a config, binds the ES API, creates and
 * activates a context, then builds the framebuffer; any failure returns null. Methods that touch
 * GL go through makeCurrent, which activates the context and binds the framebuffer. present() only
 * waits for the GPU, and frames are taken with readPixels.
 */
#include "GLSurfaceHeadless.h"

#include <EGL/eglext.h>

#include "NSLog.h"

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace {

// One surfaceless display for the process, initialised on first use and kept:
// terminating it would pull the contexts of every other headless view.
EGLDisplay surfacelessDisplay()
{
    // The display is kept for the life of the process and never terminated.
    static EGLDisplay display = EGL_NO_DISPLAY;
    // A failed attempt is remembered too, so later calls return EGL_NO_DISPLAY without retrying or
    // logging again.
    static bool tried = false;
    if (tried)
        return display;
    tried = true;

    // Querying with EGL_NO_DISPLAY gives the client extensions; the result is null where EGL does
    // not support that query.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions == nullptr ||
        std::string(clientExtensions).find("EGL_MESA_platform_surfaceless") == std::string::npos) {
        NSLog("GL surface: EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        return display;
    }
    // The extension entry point is looked up at run time instead of linked.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        NSLog("GL surface: eglGetPlatformDisplayEXT is missing");
        return display;
    }
    EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, &major, &minor)) {
        NSLog("GL surface: cannot initialise the surfaceless EGL display (0x%x)", eglGetError());
        return display;
    }
    // The display is stored only after eglInitialize succeeds.
    display = candidate;
    return display;
}

bool chooseConfig(EGLDisplay display, EGLConfig* config)
{
    // The framebuffer object holds the frame, so the config needs no window surface:
    // surface type 0 first, then pbuffer for drivers that list no such config.
    const EGLint surfaceTypes[] = {0, EGL_PBUFFER_BIT};
    for (EGLint surfaceType : surfaceTypes) {
        const EGLint attributes[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                     EGL_RED_SIZE,     8,           EGL_GREEN_SIZE,      8,
                                     EGL_BLUE_SIZE,    8,           EGL_ALPHA_SIZE,      8,
                                     EGL_NONE};
        EGLint count = 0;
        // eglChooseConfig can succeed with zero matches, so the count is checked as well.
        if (eglChooseConfig(display, attributes, config, 1, &count) && count > 0)
            return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<GLSurface> GLSurfaceHeadless::create(double width, double height, bool depthStencil)
{
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    EGLConfig config = nullptr;
    if (!chooseConfig(display, &config)) {
        NSLog("GL surface: no EGL config for an OpenGL ES 2.0 context");
        return nullptr;
    }
    // The API binding is per thread and must come before context creation.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        NSLog("GL surface: cannot bind the OpenGL ES API (0x%x)", eglGetError());
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        NSLog("GL surface: cannot create an OpenGL ES 2.0 context (0x%x)", eglGetError());
        return nullptr;
    }
    // From here the surface owns the context, so each early return below destroys it through the
    // destructor.
    std::unique_ptr<GLSurfaceHeadless> surface(new GLSurfaceHeadless());
    surface->_display = display;
    surface->_context = context;
    surface->_depthStencil = depthStencil;
    // With no draw or read surface, the framebuffer object is the only render target.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        NSLog("GL surface: cannot make the headless context current (0x%x)", eglGetError());
        return nullptr;
    }
    const GLSurfaceSize size = GLSurfaceFramebuffer::chooseSize(width, height);
    // Passing false gives a renderbuffer colour attachment, since nothing here samples the frame.
    if (!surface->_framebuffer.create(size.width, size.height, depthStencil, false))
        return nullptr;
    return surface;
}

GLSurfaceHeadless::~GLSurfaceHeadless()
{
    // A surface whose context was never created holds nothing to release.
    if (_context == EGL_NO_CONTEXT)
        return;
    // Framebuffer objects are deleted only while this context is current; otherwise they go with
    // the context when it is destroyed.
    if (eglGetCurrentContext() == _context) {
        _framebuffer.destroy();
        eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(_display, _context);
}

bool GLSurfaceHeadless::makeCurrent()
{
    // The EGL switch is skipped when the context is already current, but the framebuffer is always
    // rebound so drawing goes offscreen even if the default framebuffer was bound.
    if (eglGetCurrentContext() != _context && !eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, _context))
        return false;
    _framebuffer.bind();
    return true;
}

void GLSurfaceHeadless::present()
{
    // Nothing to show; finishing makes the frame complete for a later readPixels.
    glFinish();
}

bool GLSurfaceHeadless::resize(int width, int height)
{
    // create() issues GL calls, so the context must be current first; the depth-stencil choice is
    // the one given at creation.
    if (!makeCurrent())
        return false;
    const GLSurfaceSize size = GLSurfaceFramebuffer::chooseSize(width, height);
    return _framebuffer.create(size.width, size.height, _depthStencil, false);
}

std::vector<unsigned char> GLSurfaceHeadless::readPixels()
{
    // An empty frame means the context could not be made current.
    if (!makeCurrent())
        return {};
    return _framebuffer.readPixels();
}

std::unique_ptr<GLSurface> GLSurface::createHeadless(double width, double height, bool depthStencil)
{
    return GLSurfaceHeadless::create(width, height, depthStencil);
}
