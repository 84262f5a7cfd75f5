// Lua globals for content fetched at run time: the download directory under the
// writable path, removal of a file tree, and resource search paths.
#pragma once

#include <string>

extern "C" {
#include "lua.h"
}

// Registers createDownloadDir, deleteDownloadDir and addSearchPath as globals.
// Run once per state. Always returns 0.
int register_file_globals(lua_State* L);

// createDownloadDir() -> the download directory's path (writable path + "tmpdir"),
// created with mode 0777 when missing; the path is returned even if creation failed.
int lua_createDownloadDir(lua_State* L);
// deleteDownloadDir(path): removes the file or tree at the path as `rm -r` does,
// symbolic links removed and never followed, every character of the path taken
// literally, at any depth. What cannot be removed stays and is logged in one line.
int lua_deleteDownloadDir(lua_State* L);
// The paths deleteDownloadDir refuses to touch: empty, holding a NUL byte, "." or
// ".." as last component, the root, or anything that resolves to the root. Only
// looks at the file system; changes nothing.
bool isRefusedRemovalPath(const std::string& path);
// addSearchPath(path, front): front by Lua truth (nil and false append).
int lua_addSearchPath(lua_State* L);
