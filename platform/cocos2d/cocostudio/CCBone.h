// A bone of an armature: a node whose world information (its transform within
// the armature) the armature keeps up to date.
#pragma once

#include <string>

#include "2d/CCNode.h"
#include "cocostudio/CCDatas.h"

namespace cocostudio {

class Bone : public cocos2d::Node {
public:
    static Bone* create();
    static Bone* create(const std::string& name);
    bool init() override;
    bool init(const std::string& name);

    // Owned by the bone; never null after init.
    BaseData* getWorldInfo() const { return _worldInfo; }

protected:
    Bone() = default;
    ~Bone() override;

    BaseData* _worldInfo = nullptr;
};

}  // namespace cocostudio
