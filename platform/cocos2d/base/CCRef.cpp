/*
 * Implements reference counting. A new object starts with one reference, release deletes it at
 * zero, and autorelease gives one reference to the current pool. An atomic count of live objects
 * rises in the constructor and falls in the destructor, which also tells an installed script
 * engine to drop the Lua side of an object that has a Lua id.
 */
#include "base/CCRef.h"

#include <atomic>
#include <cassert>

#include "base/CCAutoreleasePool.h"
#include "base/CCScriptSupport.h"

NS_CC_BEGIN

namespace {
std::atomic<size_t> s_liveCount{0};
}

Ref::Ref() : _referenceCount(1)
{
    ++s_liveCount;
}

Ref::~Ref()
{
    --s_liveCount;
    // The Lua side may still hold a userdata for this object; tell it the object is gone.
    if (_luaID != 0) {
        // The manager is looked up without creating it, so objects destroyed during shutdown never
        // bring a new manager to life.
        ScriptEngineManager* manager = ScriptEngineManager::getInstanceIfExists();
        ScriptEngineProtocol* engine = manager ? manager->getScriptEngine() : nullptr;
        if (engine)
            engine->removeScriptObjectByObject(this);
    }
}

void Ref::retain()
{
    assert(_referenceCount > 0 && "retain on a released object");
    ++_referenceCount;
}

void Ref::release()
{
    assert(_referenceCount > 0 && "release on a released object");
    --_referenceCount;
    // After delete this the object must not be touched again.
    if (_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

size_t Ref::getLiveCount()
{
    return s_liveCount.load();
}

NS_CC_END
