// Cached GL state: program, enabled vertex attributes, blend function, bound texture.
// Calls that would not change the state make no GL call.
#pragma once

#include <cstdint>

#include <GLES2/gl2.h>

#include "base/ccMacros.h"

NS_CC_BEGIN

enum {
    VERTEX_ATTRIB_FLAG_NONE = 0,
    VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
    VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
    VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
    VERTEX_ATTRIB_FLAG_POS_COLOR_TEX = 7,
};

namespace GL {
// Forgets the cached state of the current context: after a new context, or after GL
// calls made behind the cache (a surface that made its buffers anew).
void invalidateStateCache();
void useProgram(GLuint program);
void enableVertexAttribs(uint32_t flags);
void blendFunc(GLenum sfactor, GLenum dfactor);
void bindTexture2D(GLuint textureId);
void deleteTexture(GLuint textureId);
}  // namespace GL

NS_CC_END
