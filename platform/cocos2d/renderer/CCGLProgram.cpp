/*
 * Builds linked GL programs from shader source and caches the two named built-in programs for the
 * current GL context. Each GLProgram records the serial of the context it was built in, and both
 * its destructor and the cache compare that serial with the current one. getGLProgram purges the
 * whole cache, together with GLProgramState's shared states, whenever the current context changes,
 * and compiles a missing entry on first request. The cache's data sits behind a heap pointer that
 * getInstance creates and destroyInstance purges and frees; the GLProgramCache object itself holds
 * nothing.
 */
#include "renderer/CCGLProgram.h"

#include <string>
#include <unordered_map>

#include "CCEAGLView.h"
#include "GLShaderProgram.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "renderer/CCGLProgramState.h"
#include "renderer/ccGLStateCache.h"

NS_CC_BEGIN

const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";

namespace {

// The attribute names match the slots bound in initWithByteArrays, and CC_MVPMatrix and
// CC_Texture0 are the uniforms that setUniformsForBuiltins fills.
const char* const kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 CC_MVPMatrix;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureColorFrag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

// Colour only: it samples no texture, so CC_Texture0 is absent and its location stays -1.
const char* const kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 CC_MVPMatrix;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const kPositionColorFrag = R"(
precision mediump float;
varying lowp vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Reset when the context serial changes, so programs keeps only those built in the context that
// contextSerial names.
struct ProgramCacheState {
    uint64_t contextSerial = 0;  // the context the cached programs belong to
    std::unordered_map<std::string, GLProgram*> programs;
};

// Drops the cached programs and the shared states that use them.
void purgePrograms(ProgramCacheState* s)
{
    // Shared states retain their programs, so they are released first, dropping their references
    // before the cache drops its own.
    GLProgramState::purgeCache();
    // The map is moved out and emptied before releasing, so a destructor run by a release never
    // meets a half-walked map.
    auto programs = std::move(s->programs);
    s->programs.clear();
    for (auto& entry : programs)
        entry.second->release();
}

// A function-local pointer returned by reference, so that getInstance can create it and
// destroyInstance can reset it to null.
ProgramCacheState*& cacheState()
{
    static ProgramCacheState* s = nullptr;
    return s;
}

}  // namespace

// On success the caller gets an autoreleased program; on failure the half-built object is deleted
// and null is returned.
GLProgram* GLProgram::createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray)
{
    GLProgram* program = new GLProgram();
    if (program->initWithByteArrays(vShaderByteArray, fShaderByteArray)) {
        program->autorelease();
        return program;
    }
    delete program;
    return nullptr;
}

bool GLProgram::initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray)
{
    // Shader objects can only be made in a current context, so without a view nothing is compiled.
    if (CCEAGLView::getCurrentView() == nullptr) {
        log("cocos2d: ERROR: cannot build a shader program without a current GL context");
        return false;
    }
    std::string error;
    // The engine's fixed attribute slots, bound before linking.
    _program = GLShaderProgram::build(vShaderByteArray, fShaderByteArray,
                                      {{VERTEX_ATTRIB_POSITION, "a_position"},
                                       {VERTEX_ATTRIB_COLOR, "a_color"},
                                       {VERTEX_ATTRIB_TEX_COORD, "a_texCoord"}},
                                      &error);
    // 0 means the compile or the link failed, and error then holds the reason.
    if (_program == 0) {
        log("cocos2d: ERROR: %s", error.c_str());
        return false;
    }
    _contextSerial = CCEAGLView::getCurrentContextSerial();
    // The location is -1 when a shader lacks the uniform; setUniformsForBuiltins then skips it.
    _uniformMVPMatrix = glGetUniformLocation(_program, "CC_MVPMatrix");
    _uniformTexture0 = glGetUniformLocation(_program, "CC_Texture0");
    return true;
}

GLProgram::~GLProgram()
{
    // Deleted only in its own context; when that context is gone, the program went with it.
    if (_program != 0 && _contextSerial == CCEAGLView::getCurrentContextSerial())
        glDeleteProgram(_program);
}

void GLProgram::use()
{
    GL::useProgram(_program);
}

void GLProgram::setUniformsForBuiltins(const Mat4& modelView)
{
    const Mat4 mvp = Director::getInstance()->getProjectionMatrix() * modelView;
    if (_uniformMVPMatrix >= 0)
        glUniformMatrix4fv(_uniformMVPMatrix, 1, GL_FALSE, mvp.m);
    if (_uniformTexture0 >= 0)
        glUniform1i(_uniformTexture0, 0);
}

GLProgramCache* GLProgramCache::getInstance()
{
    static GLProgramCache instance;
    if (cacheState() == nullptr)
        cacheState() = new ProgramCacheState();
    return &instance;
}

void GLProgramCache::destroyInstance()
{
    ProgramCacheState* s = cacheState();
    if (s == nullptr)
        return;
    // The pointer is cleared before purging, so nothing reached during the purge sees a cache that
    // is being torn down.
    cacheState() = nullptr;
    purgePrograms(s);
    delete s;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key)
{
    // getInstance must have run since the last destroyInstance, because s is used without a null
    // check.
    ProgramCacheState* s = cacheState();
    // Programs are objects of one context: another context builds its own.
    const uint64_t serial = CCEAGLView::getCurrentContextSerial();
    // For example, after the view makes a new context the serial differs: every cached program and
    // shared state is dropped, and the lookup below rebuilds programs in the new context.
    if (s->contextSerial != serial) {
        purgePrograms(s);
        s->contextSerial = serial;
    }
    auto it = s->programs.find(key);
    if (it != s->programs.end())
        return it->second;

    GLProgram* program = nullptr;
    const char* vertexSource = nullptr;
    const char* fragmentSource = nullptr;
    // Each known name maps to its pair of sources; any other key logs a line and returns null
    // without touching the cache.
    if (key == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR) {
        vertexSource = kPositionTextureColorVert;
        fragmentSource = kPositionTextureColorFrag;
    } else if (key == GLProgram::SHADER_NAME_POSITION_COLOR) {
        vertexSource = kPositionColorVert;
        fragmentSource = kPositionColorFrag;
    } else {
        log("cocos2d: no shader program named \"%s\"", key.c_str());
        return nullptr;
    }
    // Not autoreleased: the cache's reference is the only one until a node takes its own.
    program = new GLProgram();
    if (!program->initWithByteArrays(vertexSource, fragmentSource)) {
        delete program;
        return nullptr;
    }
    // A program that failed to build is never stored, so the next request tries to compile it
    // again.
    s->programs[key] = program;
    return program;
}

NS_CC_END
