// Small value types: colours, texture coordinates, blend functions.
#pragma once

#include <GLES2/gl2.h>

#include "base/ccMacros.h"

NS_CC_BEGIN

struct Color3B {
    // Each channel is a byte, 0 to 255.
    GLubyte r = 0;
    GLubyte g = 0;
    GLubyte b = 0;

    constexpr Color3B() = default;
    constexpr Color3B(GLubyte rr, GLubyte gg, GLubyte bb) : r(rr), g(gg), b(bb) {}
    bool operator==(const Color3B& c) const { return r == c.r && g == c.g && b == c.b; }
    bool operator!=(const Color3B& c) const { return !(*this == c); }

    static const Color3B WHITE;
    static const Color3B BLACK;
};

struct Color4B {
    GLubyte r = 0, g = 0, b = 0, a = 0;
    constexpr Color4B() = default;
    constexpr Color4B(GLubyte rr, GLubyte gg, GLubyte bb, GLubyte aa) : r(rr), g(gg), b(bb), a(aa) {}
};

struct Color4F {
    // Float channels, usually 0 to 1.
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color4F() = default;
    constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
};

// Texture coordinates; u runs across the texture and v down it, usually within 0 to 1.
struct Tex2F {
    GLfloat u = 0.0f;
    GLfloat v = 0.0f;
    constexpr Tex2F() = default;
    constexpr Tex2F(float uu, float vv) : u(uu), v(vv) {}
};

// A blending rule: the source factor scales the incoming colour, the destination factor scales the
// colour already drawn, and the two results are added.
struct BlendFunc {
    // Neither field has a default value, so create a BlendFunc with braces or copy one of the
    // constants below.
    GLenum src;
    GLenum dst;

    // Both factors must match; there is no operator!=.
    bool operator==(const BlendFunc& b) const { return src == b.src && dst == b.dst; }

    static const BlendFunc DISABLE;                  // GL_ONE, GL_ZERO
    static const BlendFunc ALPHA_PREMULTIPLIED;      // GL_ONE, GL_ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                 // GL_SRC_ALPHA, GL_ONE
};

NS_CC_END
