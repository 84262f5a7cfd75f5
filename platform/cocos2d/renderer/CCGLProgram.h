// A linked GLSL ES program with the engine's attribute slots and built-in uniforms.
#pragma once

#include <cstdint>
#include <string>

#include <GLES2/gl2.h>

#include "base/CCRef.h"
#include "math/Mat4.h"

NS_CC_BEGIN

class GLProgram : public Ref {
public:
    enum {
        VERTEX_ATTRIB_POSITION = 0,
        VERTEX_ATTRIB_COLOR = 1,
        VERTEX_ATTRIB_TEX_COORD = 2,
    };

    static const char* SHADER_NAME_POSITION_TEXTURE_COLOR;  // "ShaderPositionTextureColor"
    static const char* SHADER_NAME_POSITION_COLOR;          // "ShaderPositionColor"

    // Compiles and links; null (with a log line) when it fails or no GL context exists.
    static GLProgram* createWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);

    void use();
    // Sets CC_MVPMatrix = projection * modelView, and CC_Texture0 to unit 0.
    void setUniformsForBuiltins(const Mat4& modelView);
    GLuint getProgram() const { return _program; }

protected:
    GLProgram() = default;
    ~GLProgram() override;
    bool initWithByteArrays(const char* vShaderByteArray, const char* fShaderByteArray);

    friend class GLProgramCache;

    GLuint _program = 0;
    uint64_t _contextSerial = 0;  // the context that owns _program
    GLint _uniformMVPMatrix = -1;
    GLint _uniformTexture0 = -1;
};

// The named, compiled programs; built on first request in the current GL context.
class GLProgramCache {
public:
    static GLProgramCache* getInstance();
    static void destroyInstance();  // also when the GL context goes away
    GLProgram* getGLProgram(const std::string& key);
};

NS_CC_END
