// Autorelease pools: objects handed over with Ref::autorelease are released
// when the pool is cleared (the director clears the current pool every frame).
#pragma once

#include <vector>

#include "base/CCRef.h"

NS_CC_BEGIN

class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();  // clears the pool
    void addObject(Ref* object);
    void clear();
    bool contains(Ref* object) const;
    size_t size() const { return _managedObjects.size(); }

private:
    std::vector<Ref*> _managedObjects;
    bool _isClearing = false;
};

class PoolManager {
public:
    static PoolManager* getInstance();
    static void destroyInstance();
    AutoreleasePool* getCurrentPool() const;
    void push(AutoreleasePool* pool);
    void pop();

private:
    PoolManager();
    ~PoolManager();
    std::vector<AutoreleasePool*> _releasePoolStack;
};

NS_CC_END
