/*
 * Creates bones by name; init sets up the node and the world information the bone owns and
 * releases when it is destroyed.
 */
#include "cocostudio/CCBone.h"

namespace cocostudio {

Bone* Bone::create()
{
    return create("");
}

Bone* Bone::create(const std::string& name)
{
    auto* bone = new Bone();
    bone->init(name);
    bone->autorelease();
    return bone;
}

bool Bone::init()
{
    return init("");
}

bool Bone::init(const std::string& name)
{
    if (!Node::init())
        return false;
    setName(name);
    // A second init keeps the existing world information instead of allocating another.
    if (_worldInfo == nullptr) {
        _worldInfo = new BaseData();
    }
    return true;
}

Bone::~Bone()
{
    CC_SAFE_RELEASE(_worldInfo);
}

}  // namespace cocostudio
