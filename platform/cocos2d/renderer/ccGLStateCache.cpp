#include "renderer/ccGLStateCache.h"

#include "CCEAGLView.h"

NS_CC_BEGIN

namespace {

// The cache's picture of the current context; invalidateStateCache forgets it. Nothing is
// known at first: each call sets the GL state it is about once before it skips anything.
struct GLStateCache {
    uint64_t contextSerial = 0;  // the context this picture is of
    GLuint program = 0;
    bool programKnown = false;
    uint32_t attribFlags = 0;
    bool attribsKnown = false;
    GLenum blendSrc = GL_ONE;
    GLenum blendDst = GL_ZERO;
    bool blendKnown = false;
    GLuint boundTexture = 0;
    bool textureKnown = false;
};

// The picture of the current context; a switch to another context starts a fresh one.
GLStateCache& state()
{
    static GLStateCache s;
    const uint64_t serial = CCEAGLView::getCurrentContextSerial();
    if (s.contextSerial != serial) {
        s = GLStateCache();
        s.contextSerial = serial;
    }
    return s;
}

}  // namespace

namespace GL {

void invalidateStateCache()
{
    // Makes no GL call, so it is safe without a context.
    GLStateCache& s = state();
    const uint64_t serial = s.contextSerial;
    s = GLStateCache();
    s.contextSerial = serial;
}

void useProgram(GLuint program)
{
    GLStateCache& s = state();
    if (s.programKnown && program == s.program)
        return;
    s.programKnown = true;
    s.program = program;
    glUseProgram(program);
}

void enableVertexAttribs(uint32_t flags)
{
    GLStateCache& s = state();
    for (int i = 0; i < 3; ++i) {
        const uint32_t bit = 1u << i;
        const bool wanted = (flags & bit) != 0;
        const bool enabled = (s.attribFlags & bit) != 0;
        if (s.attribsKnown && wanted == enabled)
            continue;
        if (wanted)
            glEnableVertexAttribArray(static_cast<GLuint>(i));
        else
            glDisableVertexAttribArray(static_cast<GLuint>(i));
    }
    s.attribFlags = flags & 7u;
    s.attribsKnown = true;
}

void blendFunc(GLenum sfactor, GLenum dfactor)
{
    GLStateCache& s = state();
    if (s.blendKnown && s.blendSrc == sfactor && s.blendDst == dfactor)
        return;
    s.blendKnown = true;
    s.blendSrc = sfactor;
    s.blendDst = dfactor;
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

void bindTexture2D(GLuint textureId)
{
    GLStateCache& s = state();
    if (s.textureKnown && s.boundTexture == textureId)
        return;
    s.textureKnown = true;
    s.boundTexture = textureId;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void deleteTexture(GLuint textureId)
{
    GLStateCache& s = state();
    if (s.textureKnown && s.boundTexture == textureId) {
        s.boundTexture = 0;
        s.textureKnown = false;
    }
    glDeleteTextures(1, &textureId);
}

}  // namespace GL

NS_CC_END
