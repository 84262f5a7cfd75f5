// Calls node updates and script functions once per frame, on the main thread.
// Targets may be added or removed from inside a callback.
#pragma once

#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "base/CCRef.h"

NS_CC_BEGIN

class Node;

class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    // Node updates run in ascending priority, then in the order they were scheduled.
    // Scheduling, removal, pausing and look-ups take constant time for a given
    // priority (logarithmic in the number of distinct priorities), however many
    // targets there are.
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
        bool added;  // scheduled during an update: waits in _addedUpdates until it ends
    };
    using UpdateList = std::list<UpdateEntry>;
    struct ScriptEntry {
        unsigned int id;
        unsigned int handler;
        float interval;
        float elapsed;
        bool paused;
        bool markedForDeletion;
    };
    void eraseUpdate(std::unordered_map<Node*, UpdateList::iterator>::iterator found);
    // After an update: drops the entries removed during it and moves those added
    // during it to the end of their priority.
    void settleUpdates();

    // Each priority's entries in the order they were scheduled. Lists never move
    // their entries, so the index below stays valid until an entry is erased.
    std::map<int, UpdateList> _updatesByPriority;
    UpdateList _addedUpdates;
    std::unordered_map<Node*, UpdateList::iterator> _updateIndex;
    std::vector<Node*> _removedUpdates;  // removed during an update; erased after it
    std::vector<ScriptEntry> _scriptEntries;
    unsigned int _nextScriptEntryId = 1;
    bool _updating = false;
    float _timeScale = 1.0f;
};

NS_CC_END
