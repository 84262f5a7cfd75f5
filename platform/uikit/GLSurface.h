// One render target behind a CCEAGLView: a GL ES 2.0 context and a framebuffer
// object that every frame is drawn into. The window back end shows that
// framebuffer in a desktop window at present(); the headless one keeps it for
// readPixels. Both read back the frame last presented.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <GLES2/gl2.h>

class CCEAGLView;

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
    // RGBA8888 rows, top row first.
    std::vector<unsigned char> readPixels() const;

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

    // Null (with a log line) when the back end cannot make a context of this size.
    static std::unique_ptr<GLSurface> createWindow(CCEAGLView* owner, int width, int height, bool depthStencil);
    static std::unique_ptr<GLSurface> createHeadless(int width, int height, bool depthStencil);

    virtual bool isHeadless() const = 0;
    // Makes the context current and binds the frame's framebuffer.
    virtual bool makeCurrent() = 0;
    // The frame is finished: show it (window) or keep it (headless).
    virtual void present() = 0;
    virtual bool resize(int width, int height) = 0;
    virtual void setTitle(const std::string&) {}
    virtual std::vector<unsigned char> readPixels() = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Polls the window system for every window surface (no-op when there is none).
    static void pollWindowEvents();
};
