// Lua globals for content fetched at run time: the download directory under the
// writable path, removal of a file tree, and resource search paths.
#pragma once

extern "C" {
#include "lua.h"
}

// Registers createDownloadDir, deleteDownloadDir and addSearchPath as globals.
// Run once per state. Always returns 0.
int register_file_globals(lua_State* L);

// createDownloadDir() -> the download directory's path (writable path + "tmpdir"),
// created with mode 0777 when missing; the path is returned even if creation failed.
int lua_createDownloadDir(lua_State* L);
// deleteDownloadDir(path): removes the file or tree at the path, symbolic links
// removed and never followed, every character of the path taken literally.
int lua_deleteDownloadDir(lua_State* L);
// addSearchPath(path, front): front by Lua truth (nil and false append).
int lua_addSearchPath(lua_State* L);
