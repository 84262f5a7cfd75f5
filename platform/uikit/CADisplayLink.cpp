/*
 * Counts run-loop refreshes and calls the callback on every frameInterval-th one while scheduled;
 * _scheduled makes adding and removing each happen once.
 */
#include "CADisplayLink.h"

#include "NSRunLoop.h"

CADisplayLink::~CADisplayLink()
{
    invalidate();
}

void CADisplayLink::addToMainRunLoop()
{
    if (_scheduled)
        return;
    _scheduled = true;
    _counter = 0;
    NSRunLoop::mainRunLoop()->addDisplayLink(this);
}

void CADisplayLink::invalidate()
{
    if (!_scheduled)
        return;
    _scheduled = false;
    NSRunLoop::mainRunLoop()->removeDisplayLink(this);
}

void CADisplayLink::tick()
{
    if (!_scheduled)
        return;
    // With an interval of 3, the callback runs on ticks 3, 6, 9 and so on.
    if (++_counter < _frameInterval)
        return;
    _counter = 0;
    if (_callback)
        _callback();
}
