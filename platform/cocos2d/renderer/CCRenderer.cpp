#include "renderer/CCRenderer.h"

#include <algorithm>

#include <GLES2/gl2.h>

#include "renderer/CCCustomCommand.h"

NS_CC_BEGIN

Renderer::Renderer()
{
    _queue.reserve(64);
    _rendering.reserve(64);
}

Renderer::~Renderer() = default;

void Renderer::addCommand(RenderCommand* command)
{
    if (command)
        _queue.push_back(command);
}

void Renderer::render()
{
    // Commands queued while rendering (a command's function adding another) wait for the next frame.
    // The two lists trade places every frame, so both keep their storage.
    _rendering.swap(_queue);
    std::stable_sort(_rendering.begin(), _rendering.end(), [](const RenderCommand* a, const RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    });
    for (RenderCommand* command : _rendering) {
        if (command->getType() == RenderCommand::Type::CUSTOM_COMMAND)
            static_cast<CustomCommand*>(command)->execute();
    }
    _rendering.clear();
}

void Renderer::clear()
{
    glDepthMask(GL_TRUE);
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

NS_CC_END
