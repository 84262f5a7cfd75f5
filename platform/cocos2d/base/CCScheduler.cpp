#include "base/CCScheduler.h"

#include <algorithm>

#include "2d/CCNode.h"
#include "base/CCScriptSupport.h"

NS_CC_BEGIN

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused)
{
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end()) {
        // Scheduling again revives an entry removed earlier in this frame; it keeps its place.
        found->second->markedForDeletion = false;
        found->second->paused = paused;
        return;
    }
    // Entries added during an update run from the next frame; they wait aside until then.
    UpdateList& list = _updating ? _addedUpdates : _updatesByPriority[priority];
    list.push_back({target, priority, paused, false, _updating});
    _updateIndex.emplace(target, std::prev(list.end()));
}

void Scheduler::eraseUpdate(std::unordered_map<Node*, UpdateList::iterator>::iterator found)
{
    const UpdateList::iterator entry = found->second;
    _updateIndex.erase(found);
    if (entry->added) {
        _addedUpdates.erase(entry);
        return;
    }
    auto bucket = _updatesByPriority.find(entry->priority);
    bucket->second.erase(entry);
    if (bucket->second.empty())
        _updatesByPriority.erase(bucket);
}

void Scheduler::unscheduleUpdate(Node* target)
{
    auto found = _updateIndex.find(target);
    if (found == _updateIndex.end())
        return;
    if (_updating) {
        // The update may be walking this entry's list: take it out once the walk is over.
        if (!found->second->markedForDeletion) {
            found->second->markedForDeletion = true;
            _removedUpdates.push_back(target);
        }
        return;
    }
    eraseUpdate(found);
}

void Scheduler::settleUpdates()
{
    for (Node* target : _removedUpdates) {
        auto found = _updateIndex.find(target);
        // An entry scheduled again after its removal stays.
        if (found != _updateIndex.end() && found->second->markedForDeletion)
            eraseUpdate(found);
    }
    _removedUpdates.clear();
    while (!_addedUpdates.empty()) {
        UpdateEntry& entry = _addedUpdates.front();
        entry.added = false;
        UpdateList& list = _updatesByPriority[entry.priority];
        // Splicing moves the node itself: the index keeps pointing at it.
        list.splice(list.end(), _addedUpdates, _addedUpdates.begin());
    }
}

void Scheduler::pauseTarget(Node* target)
{
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end())
        found->second->paused = true;
}

void Scheduler::resumeTarget(Node* target)
{
    auto found = _updateIndex.find(target);
    if (found != _updateIndex.end())
        found->second->paused = false;
}

bool Scheduler::isTargetPaused(Node* target) const
{
    auto found = _updateIndex.find(target);
    return found != _updateIndex.end() && found->second->paused;
}

bool Scheduler::isScheduled(Node* target) const
{
    auto found = _updateIndex.find(target);
    return found != _updateIndex.end() && !found->second->markedForDeletion;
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

    // While the update runs no entry leaves a list and none joins one that is walked:
    // removals are marked, additions wait in _addedUpdates.
    for (auto& priority : _updatesByPriority) {
        for (UpdateEntry& entry : priority.second) {
            if (!entry.paused && !entry.markedForDeletion)
                entry.target->update(dt);
        }
    }

    // Index loop: script functions may append entries, which reallocates the vector.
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

    settleUpdates();
    _scriptEntries.erase(std::remove_if(_scriptEntries.begin(), _scriptEntries.end(),
                                        [](const ScriptEntry& e) { return e.markedForDeletion; }),
                         _scriptEntries.end());
}

NS_CC_END
