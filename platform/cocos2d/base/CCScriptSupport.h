// The engine's view of a script engine, and the manager that holds the one in use.
#pragma once

#include "base/ccMacros.h"

NS_CC_BEGIN

class Ref;

enum ccScriptType { kScriptTypeNone = 0, kScriptTypeLua, kScriptTypeJavascript };

class ScriptEngineProtocol {
public:
    virtual ~ScriptEngineProtocol() {}
    virtual ccScriptType getScriptType() { return kScriptTypeNone; }
    // The engine object is going away: drop what the script side keeps for it.
    virtual void removeScriptObjectByObject(Ref* obj) = 0;
    virtual void removeScriptHandler(int handler) = 0;
    virtual int executeString(const char* codes) = 0;
    virtual int executeScriptFile(const char* filename) = 0;
    virtual int executeGlobalFunction(const char* functionName) = 0;
    // A function scheduled with Scheduler::scheduleScriptFunc.
    virtual int executeSchedule(int handler, float dt) = 0;
};

class ScriptEngineManager {
public:
    static ScriptEngineManager* getInstance();
    static void destroyInstance();  // deletes the script engine in use
    // The manager if one exists; never creates it (for code that runs during shutdown).
    static ScriptEngineManager* getInstanceIfExists();

    ScriptEngineProtocol* getScriptEngine() { return _scriptEngine; }
    // Takes ownership; a previous engine is deleted.
    void setScriptEngine(ScriptEngineProtocol* scriptEngine);
    void removeScriptEngine();

private:
    ScriptEngineManager() = default;
    ~ScriptEngineManager();
    ScriptEngineProtocol* _scriptEngine = nullptr;
};

NS_CC_END
