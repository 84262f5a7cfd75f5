// What the engine adds to a frame, beside floors measured in the same run:
// - scheduler and visit of a thousand updated nodes, against calling their
//   update and draw directly;
// - the render queue (queue, stable sort by global Z, run) of a thousand
//   commands, against running the same functions from a plain vector;
// - registering and removing node updates at scale (8,000 and 64,000 nodes, as
//   a game with many streaks does), against keeping the nodes in a plain vector.
//   Per node, the time should stay about the same from 8,000 to 64,000.
#include <vector>

#include <benchmark/benchmark.h>

#include "2d/CCNode.h"
#include "2d/CCScene.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCRenderer.h"

using namespace cocos2d;

namespace {

constexpr int NODES = 1000;

// A node that does a little work per update and queues one command per draw.
class Busy : public Node {
public:
    void update(float dt) override { _acc += dt * static_cast<float>(_localZOrder + 1); }
    void draw(Renderer* renderer, const Mat4&, uint32_t) override
    {
        _command.init(_globalZOrder);
        renderer->addCommand(&_command);
    }
    float acc() const { return _acc; }
    CustomCommand _command;

private:
    float _acc = 0.0f;
};

struct Graph {
    Scene* scene = nullptr;
    std::vector<Busy*> nodes;
    volatile float sink = 0.0f;

    Graph()
    {
        scene = Scene::create();
        scene->retain();
        for (int i = 0; i < NODES; ++i) {
            auto* n = new Busy();
            n->setGlobalZOrder(static_cast<float>((i * 7919) % 13));
            n->_command.func = [this, n] { sink = sink + n->acc(); };
            scene->addChild(n, i % 5);
            n->release();
            n->scheduleUpdate();
            nodes.push_back(n);
        }
        scene->onEnter();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
    ~Graph()
    {
        scene->onExit();
        scene->cleanup();
        scene->release();
    }
};

Graph& graph()
{
    static Graph* g = new Graph();
    return *g;
}

void BM_SchedulerAndVisit(benchmark::State& state)
{
    Graph& g = graph();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (auto _ : state) {
        scheduler->update(1.0f / 60.0f);
        g.scene->visit(renderer, Mat4::IDENTITY, 0);
        renderer->discardQueue();
    }
    state.SetItemsProcessed(state.iterations() * NODES);
}
BENCHMARK(BM_SchedulerAndVisit);

void BM_SchedulerAndVisitFloor(benchmark::State& state)
{
    Graph& g = graph();
    Renderer* renderer = Director::getInstance()->getRenderer();
    const Mat4 transform;
    for (auto _ : state) {
        for (Busy* n : g.nodes)
            n->update(1.0f / 60.0f);
        for (Busy* n : g.nodes)
            n->draw(renderer, transform, 0);
        renderer->discardQueue();
    }
    state.SetItemsProcessed(state.iterations() * NODES);
}
BENCHMARK(BM_SchedulerAndVisitFloor);

void BM_RenderQueue(benchmark::State& state)
{
    Graph& g = graph();
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (auto _ : state) {
        for (Busy* n : g.nodes)
            renderer->addCommand(&n->_command);
        renderer->render();
    }
    state.SetItemsProcessed(state.iterations() * NODES);
}
BENCHMARK(BM_RenderQueue);

void BM_RenderQueueFloor(benchmark::State& state)
{
    Graph& g = graph();
    std::vector<CustomCommand*> plain;
    plain.reserve(NODES);
    for (auto _ : state) {
        plain.clear();
        for (Busy* n : g.nodes)
            plain.push_back(&n->_command);
        for (CustomCommand* c : plain)
            c->execute();
    }
    state.SetItemsProcessed(state.iterations() * NODES);
}
BENCHMARK(BM_RenderQueueFloor);

// Nodes for the registration case, made once; the scheduler only keeps pointers.
const std::vector<Node*>& plainNodes(size_t count)
{
    static std::vector<Node*> nodes;
    while (nodes.size() < count) {
        Node* n = Node::create();
        n->retain();
        nodes.push_back(n);
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    return nodes;
}

// What a streak's life asks of the scheduler: its update scheduled while it is off
// the scene (paused), resumed when it enters, paused when it leaves, then removed,
// oldest first.
void BM_ScheduleAndRemoveUpdates(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<Node*>& nodes = plainNodes(count);
    Scheduler scheduler;
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i)
            scheduler.scheduleUpdate(nodes[i], 0, true);
        for (size_t i = 0; i < count; ++i)
            scheduler.resumeTarget(nodes[i]);
        for (size_t i = 0; i < count; ++i)
            scheduler.pauseTarget(nodes[i]);
        for (size_t i = 0; i < count; ++i)
            scheduler.unscheduleUpdate(nodes[i]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_ScheduleAndRemoveUpdates)->Arg(8000)->Arg(64000)->Unit(benchmark::kMicrosecond);

void BM_ScheduleAndRemoveUpdatesFloor(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    const std::vector<Node*>& nodes = plainNodes(count);
    std::vector<Node*> plain;
    plain.reserve(count);
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i)
            plain.push_back(nodes[i]);
        benchmark::DoNotOptimize(plain.data());
        plain.clear();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_ScheduleAndRemoveUpdatesFloor)->Arg(8000)->Arg(64000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
