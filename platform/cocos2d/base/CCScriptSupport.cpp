/*
 * Keeps a single lazily created manager, which owns at most one script engine and deletes it when
 * replaced, removed or when the manager itself is destroyed.
 */
#include "base/CCScriptSupport.h"

NS_CC_BEGIN

namespace {
ScriptEngineManager* s_scriptEngineManager = nullptr;
}

ScriptEngineManager* ScriptEngineManager::getInstance()
{
    if (s_scriptEngineManager == nullptr)
        s_scriptEngineManager = new ScriptEngineManager();
    return s_scriptEngineManager;
}

ScriptEngineManager* ScriptEngineManager::getInstanceIfExists()
{
    return s_scriptEngineManager;
}

void ScriptEngineManager::destroyInstance()
{
    // Cleared first: objects the engine frees on the way out must not reach a half-gone manager.
    ScriptEngineManager* manager = s_scriptEngineManager;
    s_scriptEngineManager = nullptr;
    delete manager;
}

ScriptEngineManager::~ScriptEngineManager()
{
    removeScriptEngine();
}

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* scriptEngine)
{
    // Without this check, setting the current engine again would delete it and then store the
    // freed pointer.
    if (scriptEngine == _scriptEngine)
        return;
    removeScriptEngine();
    _scriptEngine = scriptEngine;
}

void ScriptEngineManager::removeScriptEngine()
{
    ScriptEngineProtocol* engine = _scriptEngine;
    // The pointer is cleared before the delete, so objects the engine releases while it tears down
    // find no engine in Ref's destructor instead of one half destroyed.
    _scriptEngine = nullptr;
    delete engine;
}

NS_CC_END
