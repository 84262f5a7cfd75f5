// A program together with the uniform values a node draws with; one shared
// state per program name here, as nodes of this engine use no custom uniforms.
#pragma once

#include <string>

#include "base/CCRef.h"

NS_CC_BEGIN

class GLProgram;

class GLProgramState : public Ref {
public:
    // Null, with a log line, when the program cannot be built (no GL context yet).
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& glProgramName);
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* glprogram);
    GLProgram* getGLProgram() const { return _glprogram; }
    // Forgets the shared states (when the programs they use go away with their context).
    static void purgeCache();

protected:
    GLProgramState() = default;
    ~GLProgramState() override;
    GLProgram* _glprogram = nullptr;  // retained
};

NS_CC_END
