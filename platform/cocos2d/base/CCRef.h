// Reference counting for engine objects: retain/release, and autorelease into
// the current pool, which the director drains once per frame.
#pragma once

#include <cstddef>

#include "base/ccMacros.h"

NS_CC_BEGIN

class Ref {
public:
    void retain();
    // Deletes the object when the count reaches zero.
    void release();
    // Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    // Number of Ref objects alive in the process (for leak checks).
    static size_t getLiveCount();

    virtual ~Ref();

    // Identity used by the script engine to find the Lua side of this object; 0 when none.
    int _luaID = 0;

protected:
    Ref();  // count starts at 1

private:
    unsigned int _referenceCount;
};

NS_CC_END
