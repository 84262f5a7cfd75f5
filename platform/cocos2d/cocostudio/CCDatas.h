// The armature data that animations and bones read: a bone's transform values,
// one movement (a named clip) and an animation's set of movements.
#pragma once

#include <sys/types.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCRef.h"

namespace cocostudio {

// Transform values of a bone; as world information, x and y are its position.
class BaseData : public cocos2d::Ref {
public:
    static BaseData* create();
    BaseData() = default;

    float x = 0.0f;
    float y = 0.0f;
};

// One movement: its name and its length in frames.
class MovementData : public cocos2d::Ref {
public:
    static MovementData* create();
    MovementData() = default;

    std::string name;
    int duration = 0;
    bool loop = true;
};

// The movements of one animation, by name, and their names in the order they were added.
class AnimationData : public cocos2d::Ref {
public:
    static AnimationData* create();
    AnimationData() = default;
    ~AnimationData() override;

    // Holds a reference; a movement with a name already present replaces the old one
    // and keeps its place in movementNames.
    void addMovement(MovementData* movementData);
    MovementData* getMovement(const std::string& movementName) const;
    ssize_t getMovementCount() const { return static_cast<ssize_t>(movementNames.size()); }

    std::string name;
    std::unordered_map<std::string, MovementData*> movementDataDic;
    std::vector<std::string> movementNames;
};

}  // namespace cocostudio
