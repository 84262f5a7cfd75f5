// The autorelease pool that encloses the application loop. Objects here are
// reference counted by the engine's own pool, so this one holds nothing; it
// keeps the shape of the phone's entry point.
#pragma once

class NSAutoreleasePool {
public:
    static NSAutoreleasePool* alloc() { return new NSAutoreleasePool(); }
    NSAutoreleasePool* init() { return this; }
    // Drains and frees the pool.
    void release() { delete this; }

private:
    NSAutoreleasePool() = default;
    ~NSAutoreleasePool() = default;
};
