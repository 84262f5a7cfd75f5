// The per-frame command queue: commands queued during the visit are run in
// ascending global Z order (stable), after which the queue is empty again.
// Counts draw calls and vertices for the statistics display.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <vector>

#include "base/ccTypes.h"
#include "renderer/CCRenderCommand.h"

NS_CC_BEGIN

class Renderer {
public:
    Renderer();
    ~Renderer();

    void addCommand(RenderCommand* command);
    // Runs and empties the queue. The counters keep this frame's totals until clearDrawStats.
    void render();
    void clear();  // clears the colour and depth buffers with the clear colour
    void setClearColor(const Color4F& color) { _clearColor = color; }
    const Color4F& getClearColor() const { return _clearColor; }
    // Drops the queued commands without running them (no GL context, shutdown).
    void discardQueue() { _queue.clear(); }
    void clearDrawStats() { _drawnBatches = _drawnVertices = 0; }

    void addDrawnBatches(ssize_t number) { _drawnBatches += number; }
    void addDrawnVertices(ssize_t number) { _drawnVertices += number; }
    ssize_t getDrawnBatches() const { return _drawnBatches; }
    ssize_t getDrawnVertices() const { return _drawnVertices; }
    size_t getQueuedCommandCount() const { return _queue.size(); }

private:
    std::vector<RenderCommand*> _queue;
    std::vector<RenderCommand*> _rendering;  // the queue being run by render
    ssize_t _drawnBatches = 0;
    ssize_t _drawnVertices = 0;
    Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
};

NS_CC_END
