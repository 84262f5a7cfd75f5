/*
 * Creates autoreleased data objects and keeps an animation's movements. The map holds one
 * reference per movement, released when the animation data is destroyed, while movementNames
 * records each name once, in the order first added.
 */
#include "cocostudio/CCDatas.h"

namespace cocostudio {

BaseData* BaseData::create()
{
    auto* data = new BaseData();
    data->autorelease();
    return data;
}

MovementData* MovementData::create()
{
    auto* data = new MovementData();
    data->autorelease();
    return data;
}

AnimationData* AnimationData::create()
{
    auto* data = new AnimationData();
    data->autorelease();
    return data;
}

AnimationData::~AnimationData()
{
    // Each map entry holds exactly one reference, taken in addMovement.
    for (auto& entry : movementDataDic)
        entry.second->release();
}

void AnimationData::addMovement(MovementData* movementData)
{
    if (movementData == nullptr)
        return;
    // Retained before the old entry is released, so adding the same object again never drops it to
    // zero.
    movementData->retain();
    auto it = movementDataDic.find(movementData->name);
    if (it != movementDataDic.end()) {
        it->second->release();
        it->second = movementData;
        return;
    }
    movementDataDic.emplace(movementData->name, movementData);
    // Only new names are appended, so the count equals the number of distinct movements.
    movementNames.push_back(movementData->name);
}

MovementData* AnimationData::getMovement(const std::string& movementName) const
{
    auto it = movementDataDic.find(movementName);
    return it == movementDataDic.end() ? nullptr : it->second;
}

}  // namespace cocostudio
