/*
 * Records the name of each of three Lua registration functions, in call order, then forwards the
 * same state to the real function and returns its result. The __wrap_/__real_ pairs follow the
 * linker's symbol-wrapping convention.
 */
#include "RegistrationRecorder.h"

struct lua_State;

std::vector<std::string>& recordedRegistrations()
{
    // A function-local static, so the list exists before the first wrapped call. Nothing here
    // clears it, so names pile up across calls.
    static std::vector<std::string> calls;
    return calls;
}

extern "C" {
int __real__Z32register_engine_class_extensionsP9lua_State(lua_State* L);
int __real__Z21register_file_globalsP9lua_State(lua_State* L);
int __real__Z28register_all_PlatformManagerP9lua_State(lua_State* L);

int __wrap__Z32register_engine_class_extensionsP9lua_State(lua_State* L)
{
    recordedRegistrations().push_back("register_engine_class_extensions");
    return __real__Z32register_engine_class_extensionsP9lua_State(L);
}

int __wrap__Z21register_file_globalsP9lua_State(lua_State* L)
{
    recordedRegistrations().push_back("register_file_globals");
    return __real__Z21register_file_globalsP9lua_State(L);
}

int __wrap__Z28register_all_PlatformManagerP9lua_State(lua_State* L)
{
    recordedRegistrations().push_back("register_all_PlatformManager");
    return __real__Z28register_all_PlatformManagerP9lua_State(L);
}
}
