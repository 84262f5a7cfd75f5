// An armature's animation: plays the movements of its animation data by name.
#pragma once

#include <string>

#include "cocostudio/CCDatas.h"
#include "cocostudio/CCProcessBase.h"

namespace cocostudio {

class ArmatureAnimation : public ProcessBase {
public:
    // Autoreleased; holds a reference to the data (which may be null).
    static ArmatureAnimation* create(AnimationData* animationData);
    ArmatureAnimation() = default;
    ~ArmatureAnimation() override;
    bool init(AnimationData* animationData);

    void setAnimationData(AnimationData* animationData);
    AnimationData* getAnimationData() const { return _animationData; }

    // Plays the named movement from its first frame; loop < 0 takes the movement's own
    // setting. An unknown name is logged and changes nothing.
    void play(const std::string& movementName, int durationTo = -1, int loop = -1);
    using ProcessBase::play;
    const std::string& getCurrentMovementID() const { return _movementID; }
    ssize_t getMovementCount() const;

private:
    AnimationData* _animationData = nullptr;
    std::string _movementID;
};

}  // namespace cocostudio
