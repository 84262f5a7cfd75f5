#include "renderer/CCGLProgramState.h"

#include <unordered_map>

#include "renderer/CCGLProgram.h"

NS_CC_BEGIN

namespace {

// One shared state per program; the map holds a reference to each. Never destroyed,
// so nodes released by static destructors at exit still find it.
std::unordered_map<GLProgram*, GLProgramState*>& stateCache()
{
    static auto* cache = new std::unordered_map<GLProgram*, GLProgramState*>();
    return *cache;
}

}  // namespace

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& glProgramName)
{
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(glProgramName);
    return program ? getOrCreateWithGLProgram(program) : nullptr;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* glprogram)
{
    if (glprogram == nullptr)
        return nullptr;
    auto& cache = stateCache();
    auto it = cache.find(glprogram);
    if (it != cache.end())
        return it->second;
    GLProgramState* state = new GLProgramState();
    glprogram->retain();
    state->_glprogram = glprogram;
    cache[glprogram] = state;
    return state;
}

void GLProgramState::purgeCache()
{
    auto& cache = stateCache();
    auto states = std::move(cache);
    cache.clear();
    for (auto& entry : states)
        entry.second->release();
}

GLProgramState::~GLProgramState()
{
    CC_SAFE_RELEASE(_glprogram);
}

NS_CC_END
