// The cost of one call of each script extension from Lua, beside a floor: a bare
// C function (no work, no result) put in the same class table and called the same
// way on the same object; and the floors of the lookup itself, the bare function
// reached through a plain __index table and through tolua++'s own class lookup.
// And script loading in MB/s, plain and enciphered, beside the raw XXTEA decipher
// loop over the same bytes.
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "CCLuaEngine.h"
#include "CCMotionStreak.h"
#include "Cocos2dxLuaLoader.h"
#include "LuaClassSupport.h"
#include "TempDir.h"
#include "base/CCAutoreleasePool.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "cocostudio/CCBone.h"
#include "lua_engine_class_extensions.h"
#include "platform/CCFileUtils.h"
#include "xxtea.h"

namespace {

constexpr int CALLS_PER_ITERATION = 1000;
// The game's key and sign, from the build settings.
const std::string KEY = LANTERNFALL_SCRIPT_KEY;
const std::string SIGN = LANTERNFALL_SCRIPT_SIGN;

int bareFunction(lua_State*)
{
    return 0;
}

// One Lua state with the engine's bindings, the extensions, one object of each class
// (globals animation, movement, bone, streak), and the bare function in each class table.
struct Fixture {
    lua_State* L = nullptr;

    Fixture()
    {
        cocos2d::LuaEngine::destroyInstance();
        L = cocos2d::LuaEngine::getInstance()->getLuaStack()->getLuaState();
        register_engine_class_extensions(L);

        auto* data = cocostudio::AnimationData::create();
        for (const char* name : {"idle", "run", "attack"}) {
            auto* movement = cocostudio::MovementData::create();
            movement->name = name;
            movement->duration = 30;
            data->addMovement(movement);
        }
        auto* animation = cocostudio::ArmatureAnimation::create(data);
        animation->play("run");
        push("animation", "ccs.ArmatureAnimation", animation);
        push("movement", "ccs.MovementData", data->getMovement("run"));
        auto* bone = cocostudio::Bone::create("arm");
        bone->getWorldInfo()->x = 3.5f;
        push("bone", "ccs.Bone", bone);
        // Constructed without initialisation: setting the stand flag needs no trail or shader.
        auto* streak = new cocos2d::MotionStreak();
        push("streak", "cc.MotionStreak", streak);
        streak->release();
        for (const char* type : {"ccs.ArmatureAnimation", "ccs.MovementData", "ccs.Bone", "cc.MotionStreak"}) {
            lua_pushstring(L, type);
            lua_rawget(L, LUA_REGISTRYINDEX);
            lua_pushstring(L, "bare");
            lua_pushcfunction(L, bareFunction);
            lua_rawset(L, -3);
            lua_pop(L, 1);
        }
        // The lookup's own floor: a userdata whose metatable's __index is a plain table
        // holding the bare function (global plain).
        lua_newuserdata(L, sizeof(void*));
        lua_createtable(L, 0, 1);
        lua_createtable(L, 0, 1);
        lua_pushcfunction(L, bareFunction);
        lua_setfield(L, -2, "bare");
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "plain");
        // tolua++'s own class lookup: an object of a class that only tolua++ made (global
        // toluaObject), with the bare function in its class table.
        tolua_module(L, nullptr, 0);
        tolua_beginmodule(L, nullptr);
        tolua_usertype(L, "ToluaClass");
        tolua_cclass(L, "ToluaClass", "ToluaClass", "", nullptr);
        tolua_beginmodule(L, "ToluaClass");
        tolua_function(L, "bare", bareFunction);
        tolua_endmodule(L);
        tolua_endmodule(L);
        static int toluaObject;
        tolua_pushusertype(L, &toluaObject, "ToluaClass");
        lua_setglobal(L, "toluaObject");
        cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    }
    ~Fixture() { cocos2d::LuaEngine::destroyInstance(); }

    template <class T>
    void push(const char* name, const char* type, T* object)
    {
        object_to_luaval(L, type, object);
        lua_setglobal(L, name);
    }

    // A Lua function that makes CALLS_PER_ITERATION calls of `call`.
    void pushLoop(const std::string& call)
    {
        const std::string code =
            "local animation, movement, bone, streak = animation, movement, bone, streak\n"
            "local plain, toluaObject = plain, toluaObject\n"
            "return function() for i = 1, " +
            std::to_string(CALLS_PER_ITERATION) + " do " + call + " end end";
        luaL_loadstring(L, code.c_str());
        lua_call(L, 0, 1);
    }
};

void runCalls(benchmark::State& state, const std::string& call)
{
    Fixture fixture;
    lua_State* L = fixture.L;
    fixture.pushLoop(call);
    const int loop = lua_gettop(L);
    for (auto _ : state) {
        lua_pushvalue(L, loop);
        lua_call(L, 0, 0);
    }
    // Seconds per call (printed with an SI prefix: 40n is 40 ns).
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * CALLS_PER_ITERATION,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The floors of the lookup itself: a plain table as __index, and tolua++'s class lookup.
void BM_Floor_BareFunction_PlainIndexTable(benchmark::State& s)
{
    runCalls(s, "plain:bare()");
}
void BM_Floor_BareFunction_ToluaClass(benchmark::State& s)
{
    runCalls(s, "toluaObject:bare()");
}
void BM_Floor_BareFunction_Animation(benchmark::State& s)
{
    runCalls(s, "animation:bare()");
}
void BM_ArmatureAnimation_getMovementNames(benchmark::State& s)
{
    runCalls(s, "animation:getMovementNames()");
}
void BM_ArmatureAnimation_isPlaying(benchmark::State& s)
{
    runCalls(s, "animation:isPlaying()");
}
void BM_ArmatureAnimation_getCurrentFrameIndex(benchmark::State& s)
{
    runCalls(s, "animation:getCurrentFrameIndex()");
}
void BM_Floor_BareFunction_Movement(benchmark::State& s)
{
    runCalls(s, "movement:bare()");
}
void BM_MovementData_getDuration(benchmark::State& s)
{
    runCalls(s, "movement:getDuration()");
}
void BM_Floor_BareFunction_Bone(benchmark::State& s)
{
    runCalls(s, "bone:bare()");
}
void BM_Bone_getBonePosition(benchmark::State& s)
{
    runCalls(s, "bone:getBonePosition()");
}
void BM_Floor_BareFunction_Streak(benchmark::State& s)
{
    runCalls(s, "streak:bare(true)");
}
void BM_MotionStreak_setStreakStand(benchmark::State& s)
{
    runCalls(s, "streak:setStreakStand(true)");
}

BENCHMARK(BM_Floor_BareFunction_PlainIndexTable);
BENCHMARK(BM_Floor_BareFunction_ToluaClass);
BENCHMARK(BM_Floor_BareFunction_Animation);
BENCHMARK(BM_ArmatureAnimation_getMovementNames);
BENCHMARK(BM_ArmatureAnimation_isPlaying);
BENCHMARK(BM_ArmatureAnimation_getCurrentFrameIndex);
BENCHMARK(BM_Floor_BareFunction_Movement);
BENCHMARK(BM_MovementData_getDuration);
BENCHMARK(BM_Floor_BareFunction_Bone);
BENCHMARK(BM_Bone_getBonePosition);
BENCHMARK(BM_Floor_BareFunction_Streak);
BENCHMARK(BM_MotionStreak_setStreakStand);

// A script of about 1 MB: many small functions and a data table, as game scripts are.
std::string makeScript()
{
    std::string script = "local M = {}\n";
    for (int i = 0; script.size() < (1u << 20); ++i) {
        script += "function M.f" + std::to_string(i) + "(a, b)\n  local s = a * " + std::to_string(i) +
                  " + b\n  if s > 100 then return 'big' .. s else return { x = s, y = -s } end\nend\n";
        script += "M.t" + std::to_string(i) + " = { 1, 2, 3, name = \"item" + std::to_string(i) + "\" }\n";
    }
    return script + "return M\n";
}

std::string encipher(const std::string& plain)
{
    std::vector<unsigned char> out;
    xxtea::encrypt(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                   reinterpret_cast<const unsigned char*>(KEY.data()), KEY.size(), &out);
    return SIGN + std::string(out.begin(), out.end());
}

void runLoad(benchmark::State& state, bool enciphered)
{
    Fixture fixture;
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->getLuaStack();
    stack->setXXTEAKeyAndSign(KEY.data(), static_cast<int>(KEY.size()), SIGN.data(), static_cast<int>(SIGN.size()));
    const std::string chunk = enciphered ? encipher(makeScript()) : makeScript();
    for (auto _ : state) {
        if (stack->luaLoadBuffer(fixture.L, chunk.data(), chunk.size(), "@bench.lua") != 0)
            state.SkipWithError("the script did not load");
        lua_pop(fixture.L, 1);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(chunk.size()));
}

void BM_Load_Plain(benchmark::State& s)
{
    runLoad(s, false);
}
void BM_Load_Enciphered(benchmark::State& s)
{
    runLoad(s, true);
}

// The whole loader path: search paths, file read, decipher, load.
void BM_Load_EncipheredFileThroughLoader(benchmark::State& state)
{
    Fixture fixture;
    lua_State* L = fixture.L;
    cocos2d::LuaStack* stack = cocos2d::LuaEngine::getInstance()->getLuaStack();
    stack->setXXTEAKeyAndSign(KEY.data(), static_cast<int>(KEY.size()), SIGN.data(), static_cast<int>(SIGN.size()));
    const std::string chunk = encipher(makeScript());
    const TempDir dir("bench-lua");
    dir.write("benchmod.lua", chunk);
    cocos2d::FileUtils::getInstance()->addSearchPath(dir.path(), true);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_rawgeti(L, -1, 2);  // the engine's loader
    const int loader = lua_gettop(L);
    for (auto _ : state) {
        lua_pushvalue(L, loader);
        lua_pushstring(L, "benchmod");
        lua_call(L, 1, 1);
        lua_pop(L, 1);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(chunk.size()));
}

// Floor of the enciphered load: only the decipher loop over the same ciphertext.
void BM_Floor_RawDecipher(benchmark::State& state)
{
    const std::string chunk = encipher(makeScript());
    std::vector<unsigned char> plain;
    for (auto _ : state) {
        xxtea::decrypt(reinterpret_cast<const unsigned char*>(chunk.data()) + SIGN.size(), chunk.size() - SIGN.size(),
                       reinterpret_cast<const unsigned char*>(KEY.data()), KEY.size(), &plain);
        benchmark::DoNotOptimize(plain.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(chunk.size()));
}

BENCHMARK(BM_Floor_RawDecipher)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_Enciphered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load_EncipheredFileThroughLoader)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
