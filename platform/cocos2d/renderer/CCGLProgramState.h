// A program together with the uniform values a node draws with; one shared
// state per program name here, as nodes of this engine use no custom uniforms.
#pragma once

#include <string>

#include "base/CCRef.h"

NS_CC_BEGIN

class GLProgram;

class GLProgramState : public Ref {
public:
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& glProgramName);
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* glprogram);
    GLProgram* getGLProgram() const { return _glprogram; }

protected:
    GLProgramState() = default;
    ~GLProgramState() override;
    GLProgram* _glprogram = nullptr;  // retained
};

NS_CC_END
