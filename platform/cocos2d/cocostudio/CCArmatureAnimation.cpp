/*
 * Creates an animation bound to animation data and plays movements from it by name. play looks the
 * movement up, copies its length in frames into the process state and hands the loop choice to
 * ProcessBase::play, which rewinds to the first frame. The animation holds one reference to its
 * data, swapped in setAnimationData and released in the destructor.
 */
#include "cocostudio/CCArmatureAnimation.h"

#include "base/CCConsole.h"

namespace cocostudio {

ArmatureAnimation* ArmatureAnimation::create(AnimationData* animationData)
{
    auto* animation = new ArmatureAnimation();
    animation->init(animationData);
    animation->autorelease();
    return animation;
}

ArmatureAnimation::~ArmatureAnimation()
{
    CC_SAFE_RELEASE(_animationData);
}

bool ArmatureAnimation::init(AnimationData* animationData)
{
    setAnimationData(animationData);
    return true;
}

void ArmatureAnimation::setAnimationData(AnimationData* animationData)
{
    if (animationData == _animationData)
        return;
    // Retaining the new data before releasing the old keeps the order valid even when the old data
    // holds the last reference to something shared.
    CC_SAFE_RETAIN(animationData);
    CC_SAFE_RELEASE(_animationData);
    _animationData = animationData;
}

void ArmatureAnimation::play(const std::string& movementName, int durationTo, int loop)
{
    MovementData* movement = _animationData ? _animationData->getMovement(movementName) : nullptr;
    if (movement == nullptr) {
        cocos2d::log("ArmatureAnimation: no movement named [%s]", movementName.c_str());
        return;
    }
    _movementID = movementName;
    // Set before ProcessBase::play, whose rewind computes the percentage from this duration.
    _rawDuration = movement->duration;
    // For example, loop -1 with a looping movement passes 1, so the process repeats; loop 0 plays
    // once whatever the movement says.
    ProcessBase::play(durationTo, -1, loop < 0 ? (movement->loop ? 1 : 0) : loop, 0);
}

ssize_t ArmatureAnimation::getMovementCount() const
{
    return _animationData ? _animationData->getMovementCount() : 0;
}

}  // namespace cocostudio
