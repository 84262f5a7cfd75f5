#include "lua_file_globals.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "LuaBasicConversions.h"
#include "base/CCConsole.h"
#include "platform/CCFileUtils.h"
#include "tolua++.h"

namespace {

// The last component of a path, trailing slashes ignored; empty for the root.
std::string lastComponent(const std::string& path, size_t* parentLength)
{
    const size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) {
        *parentLength = 0;
        return std::string();
    }
    const size_t slash = path.rfind('/', end);
    const size_t begin = slash == std::string::npos ? 0 : slash + 1;
    *parentLength = begin;
    return path.substr(begin, end + 1 - begin);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes a file tree the way `rm -r` does, without building path strings: it
// walks with one open directory at a time (a descriptor for the starting
// folder's parent, one for the folder being emptied, one more briefly), climbs
// back through "..", and keeps on the heap only the names of the folders it is
// inside and of the entries it failed to remove. Depth is bounded by none of
// PATH_MAX, the descriptor limit or the stack. Links are removed, never followed.
class TreeRemoval {
public:
    explicit TreeRemoval(const std::string& path) : _path(path) {}

    void run()
    {
        size_t parentLength = 0;
        const std::string name = lastComponent(_path, &parentLength);
        const std::string parent = _path.substr(0, parentLength);
        const int parentFd = parent.empty() ? AT_FDCWD : open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parentFd == -1) {
            if (errno != ENOENT && errno != ENOTDIR)
                fail(parent, errno);
        } else {
            removeEntry(parentFd, name);
            if (parentFd != AT_FDCWD)
                close(parentFd);
        }
        report();
    }

private:
    // One folder on the way down from the starting one.
    struct Level {
        dev_t dev;
        ino_t ino;
        std::string name;               // its name in the folder above
        std::vector<std::string> kept;  // entries in it that could not be removed
    };

    void removeEntry(int parentFd, const std::string& name)
    {
        struct stat st;
        if (fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                fail(name, errno);
            return;
        }
        if (!S_ISDIR(st.st_mode)) {
            if (unlinkat(parentFd, name.c_str(), 0) != 0 && errno != ENOENT)
                fail(name, errno);
            return;
        }
        const int fd = openDirectory(parentFd, name, st);
        if (fd == -1) {
            removeFolder(parentFd, name, errno);
            return;
        }
        if (emptyTree(fd, Level{st.st_dev, st.st_ino, name, {}}))
            removeFolder(parentFd, name);
    }

    // Empties the folder open at fd, which is `top`, and closes fd. False when the
    // walk had to stop early: a folder it was in was moved away under it, or could
    // not be read at all.
    bool emptyTree(int fd, Level top)
    {
        std::vector<Level> levels;
        levels.push_back(std::move(top));
        for (;;) {
            DIR* dir = fdopendir(fd);
            if (dir == nullptr) {
                fail(levels.back().name, errno);
                close(fd);
                return false;
            }
            const int child = removeEntriesUntilSubfolder(dir, levels);
            if (child != -1) {
                closedir(dir);
                fd = child;
                continue;
            }
            if (levels.size() == 1) {
                closedir(dir);
                return true;
            }
            // Back up one folder. It must be the one we came down from: had a folder
            // been moved meanwhile, ".." would lead somewhere else entirely.
            fd = openat(dirfd(dir), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            closedir(dir);
            const Level done = std::move(levels.back());
            levels.pop_back();
            struct stat st;
            if (fd == -1 || fstat(fd, &st) != 0 || st.st_dev != levels.back().dev || st.st_ino != levels.back().ino) {
                if (fd != -1)
                    close(fd);
                _moved = true;
                return false;
            }
            if (!removeFolder(fd, done.name))
                levels.back().kept.push_back(done.name);
        }
    }

    // Removes the entries of the folder being read until it meets a subfolder that
    // it can enter: returns that subfolder's descriptor, with its level pushed, or
    // -1 once the folder has been read to its end.
    int removeEntriesUntilSubfolder(DIR* dir, std::vector<Level>& levels)
    {
        const int fd = dirfd(dir);
        Level& level = levels.back();
        for (;;) {
            errno = 0;
            const struct dirent* entry = readdir(dir);
            if (entry == nullptr) {
                if (errno != 0)
                    fail(level.name, errno);
                return -1;
            }
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || isKept(level, name))
                continue;
            struct stat st;
            if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    keep(level, name, errno);
                continue;
            }
            if (!S_ISDIR(st.st_mode)) {
                if (unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT)
                    keep(level, name, errno);
                continue;
            }
            const int child = openDirectory(fd, name, st);
            if (child == -1) {
                if (!removeFolder(fd, name, errno))
                    level.kept.push_back(name);
                continue;
            }
            levels.push_back(Level{st.st_dev, st.st_ino, name, {}});
            return child;
        }
    }

    // Opens a folder found as `name` without following a link, and checks that it is
    // the folder that was looked at, not something put in its place since.
    static int openDirectory(int parentFd, const std::string& name, const struct stat& expected)
    {
        const int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd == -1)
            return -1;
        struct stat st;
        if (fstat(fd, &st) != 0 || !sameFile(st, expected)) {
            close(fd);
            errno = ESTALE;
            return -1;
        }
        return fd;
    }

    // Removes an emptied folder, or one that could not be opened (unreadable, say)
    // but may still be empty; a failure is put down to `openError` when there is one.
    bool removeFolder(int parentFd, const std::string& name, int openError = 0)
    {
        if (unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT)
            return true;
        fail(name, openError != 0 ? openError : errno);
        return false;
    }

    static bool isKept(const Level& level, const std::string& name)
    {
        for (const std::string& kept : level.kept) {
            if (kept == name)
                return true;
        }
        return false;
    }

    void keep(Level& level, const std::string& name, int error)
    {
        level.kept.push_back(name);
        fail(name, error);
    }

    void fail(const std::string& name, int error)
    {
        if (_failures++ == 0) {
            _firstName = name;
            _firstError = error;
        }
    }

    void report() const
    {
        if (_moved) {
            cocos2d::log("deleteDownloadDir: \"%s\" was moved while it was being removed; stopped", _path.c_str());
        } else if (_failures > 0) {
            cocos2d::log("deleteDownloadDir: could not remove all of \"%s\": %d failure%s (first: \"%s\": %s)",
                         _path.c_str(), _failures, _failures == 1 ? "" : "s", _firstName.c_str(),
                         std::strerror(_firstError));
        }
    }

    const std::string& _path;
    int _failures = 0;
    std::string _firstName;
    int _firstError = 0;
    bool _moved = false;
};

}  // namespace

bool isRefusedRemovalPath(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return true;
    size_t parentLength = 0;
    const std::string last = lastComponent(path, &parentLength);
    if (last.empty() || last == "." || last == "..")
        return true;
    // The root under another name: a link to it, or a folder mounted from it.
    struct stat st;
    struct stat root;
    return stat(path.c_str(), &st) == 0 && stat("/", &root) == 0 && sameFile(st, root);
}

int lua_createDownloadDir(lua_State* L)
{
    if (L == nullptr)
        return 0;
    if (lua_gettop(L) != 0)
        return 0;
    const std::string path = cocos2d::FileUtils::getInstance()->getWritablePath() + "tmpdir";
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        mkdir(path.c_str(), 0777);
    lua_pushlstring(L, path.data(), path.size());
    return 1;
}

int lua_deleteDownloadDir(lua_State* L)
{
    if (L == nullptr)
        return 0;
    if (lua_gettop(L) != 1)
        return 0;
    std::string path;
    if (!luaval_to_std_string(L, 1, &path) || path.empty())
        return 0;
    if (isRefusedRemovalPath(path)) {
        cocos2d::log(
            "deleteDownloadDir: refused to remove \"%s\" (\".\" or \"..\" at its end, the root, or a NUL byte)",
            path.c_str());
        return 0;
    }
    TreeRemoval(path).run();
    return 0;
}

int lua_addSearchPath(lua_State* L)
{
    if (L == nullptr)
        return 0;
    if (lua_gettop(L) != 2)
        return 0;
    std::string path;
    if (!luaval_to_std_string(L, 1, &path))
        return 0;
    path.resize(std::strlen(path.c_str()));  // the text up to its first NUL, as Lua's C string view gives it
    const bool front = tolua_toboolean(L, 2, 0) != 0;
    cocos2d::FileUtils::getInstance()->addSearchPath(path, front);
    return 0;
}

int register_file_globals(lua_State* L)
{
    if (L == nullptr)
        return 0;
    tolua_open(L);
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_function(L, "createDownloadDir", lua_createDownloadDir);
    tolua_function(L, "deleteDownloadDir", lua_deleteDownloadDir);
    tolua_function(L, "addSearchPath", lua_addSearchPath);
    tolua_endmodule(L);
    return 0;
}
