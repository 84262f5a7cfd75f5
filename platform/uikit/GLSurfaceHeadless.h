// The headless back end: an EGL context on Mesa's surfaceless platform (no X
// server, no window), drawing into a framebuffer object.
#pragma once

#include <EGL/egl.h>

#include "GLSurface.h"

class GLSurfaceHeadless : public GLSurface {
public:
    ~GLSurfaceHeadless() override;
    static std::unique_ptr<GLSurface> create(double width, double height, bool depthStencil);

    bool isHeadless() const override { return true; }
    bool makeCurrent() override;
    void present() override;
    bool resize(int width, int height) override;
    std::vector<unsigned char> readPixels() override;
    int width() const override { return _framebuffer.width(); }
    int height() const override { return _framebuffer.height(); }

private:
    GLSurfaceHeadless() = default;

    EGLDisplay _display = EGL_NO_DISPLAY;
    EGLContext _context = EGL_NO_CONTEXT;
    GLSurfaceFramebuffer _framebuffer;
    bool _depthStencil = false;
};
