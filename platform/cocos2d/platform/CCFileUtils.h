// Resource files: the resource root (the game folder), ordered search paths
// with a cache of resolved names, whole-file reads and the writable path.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCData.h"
#include "base/ccMacros.h"

NS_CC_BEGIN

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    // The game folder; stored with a trailing "/", a relative one taken from the working
    // directory. Resets the search paths to just the root.
    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return _defaultResRootPath; }

    // The first search path (from the front) holding the file, through the cache of
    // resolved names; an absolute path is returned as it is; "" when nothing is found.
    std::string fullPathForFilename(const std::string& filename) const;
    // How a whole-file read ended. A file that is there but cannot be read (no permission,
    // an I/O error, over the 256 MiB read limit) is told apart from a missing one, and
    // from an empty one; a folder or any other non-regular file counts as missing.
    enum class Status { OK, NotExists, ReadFailed, TooLarge };

    // Whole-file read through fullPathForFilename into `data`, which is left empty on any
    // status but OK. ReadFailed and TooLarge are logged with the file's path.
    Status getContents(const std::string& filename, Data* data) const;
    // The same read for callers to whom a missing, unreadable and empty file are alike:
    // empty on any failure.
    std::string getStringFromFile(const std::string& filename) const;
    Data getDataFromFile(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& dirPath) const;
    bool isAbsolutePath(const std::string& path) const;

    // Clears the resolved-name cache; relative entries get the root in front, a
    // trailing "/" is added, and the root is appended when no entry equals it.
    void setSearchPaths(const std::vector<std::string>& searchPaths);
    const std::vector<std::string>& getSearchPaths() const { return _searchPathArray; }
    // The same rules as setSearchPaths, applied to the list with `path` added.
    void addSearchPath(const std::string& path, bool front = false);

    // A per-user data folder ending in "/", created when missing: $LANTERNFALL_WRITABLE_PATH
    // when set, else $XDG_DATA_HOME/lanternfall/ or ~/.local/share/lanternfall/.
    // setWritablePath overrides them all; an empty path restores them.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    void purgeCachedEntries();

private:
    FileUtils();

    std::string _defaultResRootPath;
    std::vector<std::string> _searchPathArray;
    std::string _writablePath;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
};

NS_CC_END
