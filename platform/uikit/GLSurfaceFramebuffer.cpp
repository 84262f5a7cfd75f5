/*
 * Builds and tears down an offscreen framebuffer object with one colour attachment (a texture or a
 * renderbuffer) and optional depth and stencil buffers, and reads its pixels back as top-row-first
 * RGBA bytes. create() calls destroy() first, so calling it again replaces the objects at a new
 * size. Both need the owning GL context to be current, and the destructor deletes nothing, so an
 * owner must call destroy() while its context is current. readPixels saves the caller's
 * framebuffer binding and restores it afterwards, and maxSize reports the largest size all three
 * GL limits allow.
 */
#include "GLSurface.h"

#include <algorithm>
#include <new>

#include "NSLog.h"

#ifndef GL_RGBA8_OES
#define GL_RGBA8_OES 0x8058
#endif
#ifndef GL_DEPTH24_STENCIL8_OES
#define GL_DEPTH24_STENCIL8_OES 0x88F0
#endif

GLSurfaceFramebuffer::~GLSurfaceFramebuffer()
{
    // GL objects die with their context; destroy() is for a context still current.
}

bool GLSurfaceFramebuffer::create(int width, int height, bool depthStencil, bool colourTexture)
{
    // A zero or negative size fails before destroy(), so the objects already held stay as they
    // were.
    if (width <= 0 || height <= 0)
        return false;
    // The old objects are deleted here even if building the new ones fails further down.
    destroy();
    // Pending GL errors are drained so that the glGetError check after the packed depth-stencil
    // allocation sees only that call's error.
    while (glGetError() != GL_NO_ERROR) {
    }
    _width = width;
    _height = height;
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);

    // A colour texture lets the frame be sampled later, as the window presenter does; otherwise a
    // renderbuffer holds the colour.
    if (colourTexture) {
        glGenTextures(1, &_colourTexture);
        glBindTexture(GL_TEXTURE_2D, _colourTexture);
        // OpenGL ES 2.0 only samples a non-power-of-two texture with clamp-to-edge wrapping and a
        // filter without mipmaps, so these settings keep any width and height usable.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colourTexture, 0);
    } else {
        glGenRenderbuffers(1, &_colourRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _colourRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _colourRenderbuffer);
    }

    if (depthStencil) {
        glGenRenderbuffers(1, &_depthStencil[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        // A driver without the packed format raises an error here; the earlier drain makes that
        // error this call's own.
        if (glGetError() == GL_NO_ERROR) {
            // The one packed buffer is attached at both the depth and the stencil point.
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil[0]);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil[0]);
        } else {
            // No packed depth-stencil: separate 16-bit depth and 8-bit stencil.
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil[0]);
            // The second slot is only ever filled on this fallback path, where stencil needs its
            // own renderbuffer.
            glGenRenderbuffers(1, &_depthStencil[1]);
            glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil[1]);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil[1]);
        }
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    // The framebuffer is still bound, so this checks the attachments just made.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        NSLog("GL surface: framebuffer %dx%d incomplete (0x%x)", width, height, status);
        // On failure the object goes back to empty, with zero handles and a 0 x 0 size.
        destroy();
        return false;
    }
    // The new framebuffer stays bound, so the viewport is matched to it for the next draw.
    glViewport(0, 0, width, height);
    return true;
}

void GLSurfaceFramebuffer::destroy()
{
    // The default framebuffer is bound before deletion, so nothing is left bound to a deleted
    // name.
    if (_framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &_framebuffer);
    }
    if (_colourRenderbuffer)
        glDeleteRenderbuffers(1, &_colourRenderbuffer);
    if (_colourTexture)
        glDeleteTextures(1, &_colourTexture);
    // Each handle is zeroed after deletion, so a second destroy() call deletes nothing.
    for (GLuint& rb : _depthStencil) {
        if (rb)
            glDeleteRenderbuffers(1, &rb);
        rb = 0;
    }
    _framebuffer = _colourRenderbuffer = _colourTexture = 0;
    _width = _height = 0;
}

void GLSurfaceFramebuffer::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
}

// Returns an empty vector when no framebuffer exists or memory runs out. A 640 x 480 frame gives
// rowBytes 2560 and 1,228,800 bytes.
std::vector<unsigned char> GLSurfaceFramebuffer::readPixels() const
{
    std::vector<unsigned char> pixels;
    if (_framebuffer == 0)
        return pixels;
    const size_t rowBytes = static_cast<size_t>(_width) * 4;
    try {
        pixels.resize(rowBytes * static_cast<size_t>(_height));
    } catch (const std::bad_alloc&) {
        NSLog("GL surface: no memory to read back a %dx%d frame (%zu bytes)", _width, _height,
              rowBytes * static_cast<size_t>(_height));
        return {};
    }
    GLint previous = 0;
    // The caller's binding is saved here and put back after the read.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    bind();
    // Each RGBA row is a multiple of 4 bytes, so with alignment 4 GL adds no row padding and the
    // rows pack at exactly rowBytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL reads bottom row first; callers want the top row first.
    for (int top = 0, bottom = _height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * top),
                         pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * (top + 1)),
                         pixels.begin() + static_cast<std::ptrdiff_t>(rowBytes * bottom));
    // The rows were swapped in pairs from the outside in. With height 3, rows 0 and 2 change
    // places and row 1 stays.
    return pixels;
}

// Needs a current context. Each axis takes the smallest of the three limits: with a renderbuffer
// limit of 8192, a texture limit of 4096 and viewport limits of 16384 x 16384, the result is 4096
// x 4096.
GLSurfaceSize GLSurfaceFramebuffer::maxSize()
{
    GLint renderbuffer = 0;
    GLint texture = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    GLSurfaceSize size;
    size.width = std::min({renderbuffer, texture, viewport[0]});
    size.height = std::min({renderbuffer, texture, viewport[1]});
    return size;
}
