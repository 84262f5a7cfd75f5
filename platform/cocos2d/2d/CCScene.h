// The root of a scene graph, as large as the design resolution.
#pragma once

#include "2d/CCNode.h"

NS_CC_BEGIN

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

NS_CC_END
