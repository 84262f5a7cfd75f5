// LuaSocket's Lua parts (socket, mime, ltn12 and the socket.* helpers), compiled
// in from the installed files by the build.
#pragma once

#include <cstddef>

struct LuaSocketScript {
    const char* module;     // as `require` names it
    const char* chunkName;  // "@" and the file it was made from
    const unsigned char* source;
    size_t size;
};

extern const LuaSocketScript kLuaSocketScripts[];
extern const size_t kLuaSocketScriptCount;
