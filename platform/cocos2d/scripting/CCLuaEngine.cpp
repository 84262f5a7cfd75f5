/*
 * Keeps the single LuaEngine in a file-level pointer. getInstance makes it, with its LuaStack, on
 * first use. The destructor clears the pointer, so after destroyInstance the next getInstance
 * builds a fresh engine. Script calls go to the stack; handler and object removals are skipped
 * once the stack is gone or closing.
 */
#include "CCLuaEngine.h"

#include "LuaClassSupport.h"

NS_CC_BEGIN

namespace {
LuaEngine* s_engine = nullptr;
}

LuaEngine* LuaEngine::getInstance()
{
    if (s_engine == nullptr) {
        s_engine = new LuaEngine();
        s_engine->init();
    }
    return s_engine;
}

void LuaEngine::destroyInstance()
{
    if (s_engine == nullptr)
        return;
    ScriptEngineManager* manager = ScriptEngineManager::getInstanceIfExists();
    // Only the manager's own engine is deleted through it, so the engine is never deleted twice.
    if (manager != nullptr && manager->getScriptEngine() == s_engine)
        manager->removeScriptEngine();  // deletes the engine
    else
        delete s_engine;
}

bool LuaEngine::init()
{
    _stack = new LuaStack();
    _stack->init();
    return _stack->getLuaState() != nullptr;
}

LuaEngine::~LuaEngine()
{
    if (s_engine == this)
        s_engine = nullptr;
    CC_SAFE_RELEASE_NULL(_stack);
}

void LuaEngine::removeScriptObjectByObject(Ref* obj)
{
    if (_stack == nullptr || _stack->isClosing())
        return;
    luaval_forget_object(_stack->getLuaState(), obj);
}

void LuaEngine::removeScriptHandler(int handler)
{
    if (_stack != nullptr)
        _stack->removeScriptHandler(handler);
}

int LuaEngine::executeString(const char* codes)
{
    return _stack->executeString(codes);
}

int LuaEngine::executeScriptFile(const char* filename)
{
    const int status = _stack->executeScriptFile(filename);
    // The flag stays set: a later file that runs well does not clear it.
    if (status != 0)
        _scriptFileFailed = true;
    return status;
}

int LuaEngine::executeGlobalFunction(const char* functionName)
{
    return _stack->executeGlobalFunction(functionName);
}

int LuaEngine::executeSchedule(int handler, float dt)
{
    lua_State* L = _stack->getLuaState();
    if (L == nullptr)
        return 1;
    // dt is the handler's single argument, and executeFunctionByHandler pops it even when the
    // handler is unknown.
    lua_pushnumber(L, dt);
    return _stack->executeFunctionByHandler(handler, 1);
}

NS_CC_END
