// The engine's Lua script engine: the process-wide owner of the one LuaStack.
#pragma once

#include "CCLuaStack.h"
#include "base/CCScriptSupport.h"

NS_CC_BEGIN

class LuaEngine : public ScriptEngineProtocol {
public:
    // The first call creates the engine, its stack and state, with the engine's bindings.
    static LuaEngine* getInstance();
    // Deletes the engine (through the ScriptEngineManager when it holds it); the next
    // getInstance starts a fresh state.
    static void destroyInstance();

    ~LuaEngine() override;

    LuaStack* getLuaStack() { return _stack; }

    ccScriptType getScriptType() override { return kScriptTypeLua; }
    void removeScriptObjectByObject(Ref* obj) override;
    void removeScriptHandler(int handler) override;
    int executeString(const char* codes) override;
    int executeScriptFile(const char* filename) override;
    // True once a file run with executeScriptFile was missing, could not be loaded
    // or raised an error: the game's entry script runs this way, and the program
    // reports such a start in its exit status.
    bool hasScriptFileFailed() const { return _scriptFileFailed; }
    int executeGlobalFunction(const char* functionName) override;
    int executeSchedule(int handler, float dt) override;

private:
    LuaEngine() = default;
    bool init();

    LuaStack* _stack = nullptr;
    bool _scriptFileFailed = false;
};

NS_CC_END
