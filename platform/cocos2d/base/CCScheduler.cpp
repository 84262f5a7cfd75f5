#include "base/CCScheduler.h"

#include <algorithm>

#include "2d/CCNode.h"
#include "base/CCScriptSupport.h"

NS_CC_BEGIN

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused)
{
    for (auto& entry : _updates) {
        if (entry.target == target) {
            // Scheduling again revives an entry removed earlier in this frame; it keeps its place.
            entry.markedForDeletion = false;
            entry.paused = paused;
            return;
        }
    }
    if (_updating) {
        // Entries added during an update run from the next frame; keep them at the end until then.
        _updates.push_back({target, priority, paused, false});
        _pendingSort = true;
        return;
    }
    // After every entry of the same or a lower priority: ties run in scheduling order.
    auto at = std::find_if(_updates.begin(), _updates.end(),
                           [priority](const UpdateEntry& e) { return e.priority > priority; });
    _updates.insert(at, {target, priority, paused, false});
}

void Scheduler::unscheduleUpdate(Node* target)
{
    for (auto it = _updates.begin(); it != _updates.end(); ++it) {
        if (it->target == target) {
            if (_updating)
                it->markedForDeletion = true;
            else
                _updates.erase(it);
            return;
        }
    }
}

void Scheduler::pauseTarget(Node* target)
{
    for (auto& entry : _updates) {
        if (entry.target == target)
            entry.paused = true;
    }
}

void Scheduler::resumeTarget(Node* target)
{
    for (auto& entry : _updates) {
        if (entry.target == target)
            entry.paused = false;
    }
}

bool Scheduler::isTargetPaused(Node* target) const
{
    for (const auto& entry : _updates) {
        if (entry.target == target)
            return entry.paused;
    }
    return false;
}

bool Scheduler::isScheduled(Node* target) const
{
    for (const auto& entry : _updates) {
        if (entry.target == target && !entry.markedForDeletion)
            return true;
    }
    return false;
}

unsigned int Scheduler::scheduleScriptFunc(unsigned int handler, float interval, bool paused)
{
    const unsigned int id = _nextScriptEntryId++;
    _scriptEntries.push_back({id, handler, interval, 0.0f, paused, false});
    return id;
}

void Scheduler::unscheduleScriptEntry(unsigned int scheduleScriptEntryID)
{
    for (auto it = _scriptEntries.begin(); it != _scriptEntries.end(); ++it) {
        if (it->id == scheduleScriptEntryID) {
            if (_updating)
                it->markedForDeletion = true;
            else
                _scriptEntries.erase(it);
            return;
        }
    }
}

void Scheduler::update(float dt)
{
    _updating = true;
    dt *= _timeScale;

    // Index loops: callbacks may append entries, which reallocates the vectors.
    const size_t updateCount = _updates.size();
    for (size_t i = 0; i < updateCount; ++i) {
        if (_updates[i].paused || _updates[i].markedForDeletion)
            continue;
        _updates[i].target->update(dt);
    }

    const size_t scriptCount = _scriptEntries.size();
    for (size_t i = 0; i < scriptCount; ++i) {
        if (_scriptEntries[i].paused || _scriptEntries[i].markedForDeletion)
            continue;
        _scriptEntries[i].elapsed += dt;
        if (_scriptEntries[i].elapsed < _scriptEntries[i].interval)
            continue;
        const float elapsed = _scriptEntries[i].elapsed;
        _scriptEntries[i].elapsed = 0.0f;
        const unsigned int handler = _scriptEntries[i].handler;
        ScriptEngineManager* manager = ScriptEngineManager::getInstanceIfExists();
        ScriptEngineProtocol* engine = manager ? manager->getScriptEngine() : nullptr;
        if (engine)
            engine->executeSchedule(static_cast<int>(handler), elapsed);
    }

    _updating = false;

    _updates.erase(std::remove_if(_updates.begin(), _updates.end(),
                                  [](const UpdateEntry& e) { return e.markedForDeletion; }),
                   _updates.end());
    _scriptEntries.erase(std::remove_if(_scriptEntries.begin(), _scriptEntries.end(),
                                        [](const ScriptEntry& e) { return e.markedForDeletion; }),
                         _scriptEntries.end());
    if (_pendingSort) {
        std::stable_sort(_updates.begin(), _updates.end(),
                         [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
        _pendingSort = false;
    }
}

NS_CC_END
