// The per-frame command queue: commands queued during the visit are run in
// ascending global Z order (stable), after which the queue is empty again.
// Counts draw calls and vertices for the statistics display.
#pragma once

#include <vector>

#include "renderer/CCRenderCommand.h"

NS_CC_BEGIN

class Renderer {
public:
    Renderer();
    ~Renderer();

    void addCommand(RenderCommand* command);
    // Runs and empties the queue. The counters keep this frame's totals until clearDrawStats.
    void render();
    void clear();  // clears the colour buffer with the clear colour
    void clearDrawStats() { _drawnBatches = _drawnVertices = 0; }

    void addDrawnBatches(ssize_t number) { _drawnBatches += number; }
    void addDrawnVertices(ssize_t number) { _drawnVertices += number; }
    ssize_t getDrawnBatches() const { return _drawnBatches; }
    ssize_t getDrawnVertices() const { return _drawnVertices; }
    size_t getQueuedCommandCount() const { return _queue.size(); }

private:
    std::vector<RenderCommand*> _queue;
    ssize_t _drawnBatches = 0;
    ssize_t _drawnVertices = 0;
};

NS_CC_END
