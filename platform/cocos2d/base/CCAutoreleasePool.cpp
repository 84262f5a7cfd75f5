/*
 * Keeps a stack of autorelease pools under a lazily created manager, where each pool pushes itself
 * on construction, pops itself on destruction, and the top pool is current. Clearing releases each
 * entry once, so an object added twice is released twice.
 */
#include "base/CCAutoreleasePool.h"

#include <algorithm>
#include <cassert>

NS_CC_BEGIN

namespace {
PoolManager* s_poolManager = nullptr;
}

AutoreleasePool::AutoreleasePool()
{
    PoolManager::getInstance()->push(this);
}

AutoreleasePool::~AutoreleasePool()
{
    clear();
    // pop removes the top entry whichever pool this is, so pools must be destroyed in reverse
    // order of creation.
    PoolManager::getInstance()->pop();
}

void AutoreleasePool::addObject(Ref* object)
{
    _managedObjects.push_back(object);
}

void AutoreleasePool::clear()
{
    _isClearing = true;
    // A destructor run by a release may autorelease again; keep going until the pool stays empty.
    while (!_managedObjects.empty()) {
        std::vector<Ref*> releasing;
        // Swapping gives releases that autorelease again a fresh vector instead of the one being
        // iterated.
        releasing.swap(_managedObjects);
        for (Ref* object : releasing)
            object->release();
    }
    _isClearing = false;
}

bool AutoreleasePool::contains(Ref* object) const
{
    return std::find(_managedObjects.begin(), _managedObjects.end(), object) != _managedObjects.end();
}

PoolManager* PoolManager::getInstance()
{
    if (s_poolManager == nullptr) {
        s_poolManager = new PoolManager();
        // The default pool registers itself with the manager just made.
        new AutoreleasePool();
    }
    return s_poolManager;
}

void PoolManager::destroyInstance()
{
    delete s_poolManager;
    s_poolManager = nullptr;
}

PoolManager::PoolManager()
{
    _releasePoolStack.reserve(10);
}

PoolManager::~PoolManager()
{
    // Each pool's destructor clears and pops it, shrinking the stack by one per step.
    while (!_releasePoolStack.empty())
        delete _releasePoolStack.back();  // the pool pops itself
}

AutoreleasePool* PoolManager::getCurrentPool() const
{
    assert(!_releasePoolStack.empty());
    return _releasePoolStack.back();
}

void PoolManager::push(AutoreleasePool* pool)
{
    _releasePoolStack.push_back(pool);
}

void PoolManager::pop()
{
    assert(!_releasePoolStack.empty());
    _releasePoolStack.pop_back();
}

NS_CC_END
