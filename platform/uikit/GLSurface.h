// One render target behind a CCEAGLView: a GL ES 2.0 context and a framebuffer
// object that every frame is drawn into. The window back end shows that
// framebuffer in a desktop window at present(); the headless one keeps it for
// readPixels. Both read back the frame last presented.
//
// A surface stands in for a phone's fixed screen: it takes the size asked for when
// the GL can make it (and, for a window, when it fits the display); otherwise the
// largest size of the same aspect that does. The engine fits its design area into
// whatever size the surface has.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <GLES2/gl2.h>

class CCEAGLView;

struct GLSurfaceSize {
    int width = 0;
    int height = 0;
};

// width x height (each at least 1) when it fits within maxWidth x maxHeight, otherwise the
// largest size of the same aspect that fits, each side at least 1.
GLSurfaceSize GLSurfaceFitSize(double width, double height, int maxWidth, int maxHeight);

// A framebuffer object with an RGBA8 colour attachment and, when asked, a
// depth-24/stencil-8 attachment. Needs its context current for every call.
class GLSurfaceFramebuffer {
public:
    ~GLSurfaceFramebuffer();
    // colourTexture: the colour attachment is a texture (so it can be drawn elsewhere)
    // rather than a renderbuffer.
    bool create(int width, int height, bool depthStencil, bool colourTexture);
    void destroy();
    void bind() const;
    GLuint colourTexture() const { return _colourTexture; }
    int width() const { return _width; }
    int height() const { return _height; }
    // RGBA8888 rows, top row first; empty (with a log line) when the memory for them cannot be had.
    std::vector<unsigned char> readPixels() const;
    // The largest render target the current context can make: the least of its
    // renderbuffer, texture and viewport limits.
    static GLSurfaceSize maxSize();
    // The size a render target of the current context takes for width x height: within
    // maxSize() and, when one is given, within the display. A line in the log says so
    // when it is smaller than asked.
    static GLSurfaceSize chooseSize(double width, double height, const GLSurfaceSize* display = nullptr);

private:
    GLuint _framebuffer = 0;
    GLuint _colourRenderbuffer = 0;
    GLuint _colourTexture = 0;
    GLuint _depthStencil[2] = {0, 0};
    int _width = 0;
    int _height = 0;
};

class GLSurface {
public:
    virtual ~GLSurface() = default;

    // A surface of width x height (each at least 1), or of the largest size of that aspect
    // that the GL and the display allow. Null (with a log line) when no context can be made.
    static std::unique_ptr<GLSurface> createWindow(CCEAGLView* owner, double width, double height, bool depthStencil);
    static std::unique_ptr<GLSurface> createHeadless(double width, double height, bool depthStencil);

    virtual bool isHeadless() const = 0;
    // Makes the context current and binds the frame's framebuffer.
    virtual bool makeCurrent() = 0;
    // The frame is finished: show it (window) or keep it (headless).
    virtual void present() = 0;
    // Makes the buffers anew at width x height, or at the largest size of that aspect that fits.
    virtual bool resize(int width, int height) = 0;
    virtual void setTitle(const std::string&) {}
    virtual std::vector<unsigned char> readPixels() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Polls the window system for every window surface (no-op when there is none).
    static void pollWindowEvents();
};
