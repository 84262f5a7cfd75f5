#include "renderer/CCGLProgram.h"

#include <unordered_map>
#include <vector>

#include "CCEAGLView.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "renderer/CCGLProgramState.h"
#include "renderer/ccGLStateCache.h"

NS_CC_BEGIN

const char* GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";

namespace {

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

GLuint compileShader(GLenum type, const char* source)
{
    GLuint shader = glCreateShader(type);
    if (shader == 0)
        return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> info(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(info.size()), nullptr, info.data());
        log("cocos2d: ERROR: Failed to compile %s shader: %s",
            type == GL_VERTEX_SHADER ? "vertex" : "fragment", info.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

struct ProgramCacheState {
    uint64_t contextSerial = 0;  // the context the cached programs belong to
    std::unordered_map<std::string, GLProgram*> programs;
};

// Drops the cached programs and the shared states that use them.
void purgePrograms(ProgramCacheState* s)
{
    GLProgramState::purgeCache();
    auto programs = std::move(s->programs);
    s->programs.clear();
    for (auto& entry : programs)
        entry.second->release();
}

ProgramCacheState*& cacheState()
{
    static ProgramCacheState* s = nullptr;
    return s;
}

}  // namespace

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
    if (CCEAGLView::getCurrentView() == nullptr) {
        log("cocos2d: ERROR: cannot build a shader program without a current GL context");
        return false;
    }
    GLuint vertShader = compileShader(GL_VERTEX_SHADER, vShaderByteArray);
    GLuint fragShader = vertShader ? compileShader(GL_FRAGMENT_SHADER, fShaderByteArray) : 0;
    if (vertShader == 0 || fragShader == 0) {
        if (vertShader)
            glDeleteShader(vertShader);
        return false;
    }
    _program = glCreateProgram();
    _contextSerial = CCEAGLView::getCurrentContextSerial();
    glAttachShader(_program, vertShader);
    glAttachShader(_program, fragShader);
    // The engine's fixed attribute slots, bound before linking.
    glBindAttribLocation(_program, VERTEX_ATTRIB_POSITION, "a_position");
    glBindAttribLocation(_program, VERTEX_ATTRIB_COLOR, "a_color");
    glBindAttribLocation(_program, VERTEX_ATTRIB_TEX_COORD, "a_texCoord");
    glLinkProgram(_program);
    glDeleteShader(vertShader);
    glDeleteShader(fragShader);

    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(_program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> info(static_cast<size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(_program, static_cast<GLsizei>(info.size()), nullptr, info.data());
        log("cocos2d: ERROR: Failed to link program: %s", info.data());
        glDeleteProgram(_program);
        _program = 0;
        return false;
    }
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
    cacheState() = nullptr;
    purgePrograms(s);
    delete s;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& key)
{
    ProgramCacheState* s = cacheState();
    // Programs are objects of one context: another context builds its own.
    const uint64_t serial = CCEAGLView::getCurrentContextSerial();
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
    s->programs[key] = program;
    return program;
}

NS_CC_END
