// Calls node updates and script functions once per frame, on the main thread.
// Targets may be added or removed from inside a callback.
#pragma once

#include <vector>

#include "base/CCRef.h"

NS_CC_BEGIN

class Node;

class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    // Node updates run in ascending priority, then in the order they were scheduled.
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;
    bool isScheduled(Node* target) const;

    // A Lua function (by its handler id in the script engine) called every `interval`
    // seconds (every frame for 0). Returns the entry id.
    unsigned int scheduleScriptFunc(unsigned int handler, float interval, bool paused);
    void unscheduleScriptEntry(unsigned int scheduleScriptEntryID);

    void update(float dt);

    void setTimeScale(float timeScale) { _timeScale = timeScale; }
    float getTimeScale() const { return _timeScale; }

private:
    struct UpdateEntry {
        Node* target;
        int priority;
        bool paused;
        bool markedForDeletion;
    };
    struct ScriptEntry {
        unsigned int id;
        unsigned int handler;
        float interval;
        float elapsed;
        bool paused;
        bool markedForDeletion;
    };
    std::vector<UpdateEntry> _updates;
    std::vector<ScriptEntry> _scriptEntries;
    unsigned int _nextScriptEntryId = 1;
    bool _updating = false;
    bool _pendingSort = false;
    float _timeScale = 1.0f;
};

NS_CC_END
