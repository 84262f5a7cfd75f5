// A render command that runs a function when the renderer executes it.
#pragma once

#include <functional>

#include "renderer/CCRenderCommand.h"

NS_CC_BEGIN

class CustomCommand : public RenderCommand {
public:
    CustomCommand() { _type = Type::CUSTOM_COMMAND; }
    void init(float globalZOrder) { _globalOrder = globalZOrder; }
    void execute()
    {
        if (func)
            func();
    }

    std::function<void()> func;
};

NS_CC_END
