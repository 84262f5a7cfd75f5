#include "renderer/CCRenderer.h"

#include <algorithm>

#include <GLES2/gl2.h>

#include "renderer/CCCustomCommand.h"

NS_CC_BEGIN

Renderer::Renderer()
{
    _queue.reserve(64);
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
    std::vector<RenderCommand*> queue;
    queue.swap(_queue);
    std::stable_sort(queue.begin(), queue.end(), [](const RenderCommand* a, const RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    });
    for (RenderCommand* command : queue) {
        if (command->getType() == RenderCommand::Type::CUSTOM_COMMAND)
            static_cast<CustomCommand*>(command)->execute();
    }
}

void Renderer::clear()
{
    glDepthMask(GL_TRUE);
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

NS_CC_END
