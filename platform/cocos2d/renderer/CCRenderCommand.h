// Base of the commands that nodes queue during a frame's visit.
#pragma once

#include "base/ccMacros.h"

NS_CC_BEGIN

class RenderCommand {
public:
    enum class Type { UNKNOWN_COMMAND, CUSTOM_COMMAND };
    virtual ~RenderCommand() = default;
    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }

protected:
    RenderCommand() = default;
    Type _type = Type::UNKNOWN_COMMAND;
    float _globalOrder = 0.0f;
};

NS_CC_END
