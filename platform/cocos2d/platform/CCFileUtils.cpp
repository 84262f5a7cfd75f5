// Resource files on a desktop file system: the game folder as resource root, the
// ordered search paths with their cache of resolved names, whole-file reads and
// the per-user writable folder.
#include "platform/CCFileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/CCConsole.h"

NS_CC_BEGIN

namespace {

FileUtils* s_sharedFileUtils = nullptr;

// A whole-file read allocates at most this much; a bigger file is not read.
constexpr size_t kMaxReadSize = 256u * 1024u * 1024u;

std::string withTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    return path;
}

std::string currentDirectory()
{
    std::vector<char> buffer(4096);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) {
            return buffer.data();
        }
        if (errno != ERANGE || buffer.size() >= (1u << 20)) {
            return "/";
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates every missing folder along an absolute path.
bool makeDirectories(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        const std::string prefix = path.substr(0, pos);
        if (!prefix.empty() && mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (pos == std::string::npos) {
            break;
        }
    }
    return isDirectory(path);
}

std::string homeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return home;
    }
    const struct passwd* pw = getpwuid(getuid());
    if (pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
        return pw->pw_dir;
    }
    return currentDirectory();
}

std::string defaultWritablePath()
{
    const char* overridden = std::getenv("LANTERNFALL_WRITABLE_PATH");
    if (overridden != nullptr && overridden[0] != '\0') {
        return overridden;
    }
    // Relative values of XDG_DATA_HOME are invalid and must be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        return withTrailingSlash(dataHome) + "lanternfall";
    }
    return withTrailingSlash(homeDirectory()) + ".local/share/lanternfall";
}

// Reads a whole regular file into `out`, which is left empty unless the read succeeds.
// A path that names no regular file (nothing, a folder, a pipe) is NotExists; a file
// that is there but cannot be opened or read to its end is ReadFailed, with a log line.
template <typename Buffer>
FileUtils::Status readWholeFile(const std::string& path, Buffer& out)
{
    out.clear();
    // Non-blocking open, so that a named pipe at the path cannot stall the caller.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return FileUtils::Status::NotExists;
        }
        log("FileUtils: [%s] could not be opened: %s", path.c_str(), std::strerror(errno));
        return FileUtils::Status::ReadFailed;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        log("FileUtils: [%s] could not be examined: %s", path.c_str(), std::strerror(errno));
        close(fd);
        return FileUtils::Status::ReadFailed;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return FileUtils::Status::NotExists;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        log("FileUtils: [%s] could not be opened: %s", path.c_str(), std::strerror(errno));
        close(fd);
        return FileUtils::Status::ReadFailed;
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxReadSize) {
        log("FileUtils: [%s] is %lld bytes, over the %zu-byte read limit; not read", path.c_str(),
            static_cast<long long>(st.st_size), kMaxReadSize);
        std::fclose(file);
        return FileUtils::Status::TooLarge;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t total = 0;
    FileUtils::Status status = FileUtils::Status::OK;
    // The file may change size while it is read: read to its end, never past the cap.
    for (;;) {
        if (total == out.size()) {
            const int next = std::fgetc(file);
            if (next == EOF) {
                break;
            }
            if (out.size() >= kMaxReadSize) {
                log("FileUtils: [%s] grew over the %zu-byte read limit; not read", path.c_str(), kMaxReadSize);
                status = FileUtils::Status::TooLarge;
                break;
            }
            out.resize(std::min(kMaxReadSize, out.size() + 64 * 1024));
            out[total++] = static_cast<typename Buffer::value_type>(next);
            continue;
        }
        const size_t got = std::fread(&out[total], 1, out.size() - total, file);
        total += got;
        if (got == 0) {
            break;
        }
    }
    if (std::ferror(file)) {
        log("FileUtils: [%s] could not be read: %s", path.c_str(), std::strerror(errno));
        status = FileUtils::Status::ReadFailed;
    }
    std::fclose(file);
    if (status != FileUtils::Status::OK) {
        out.clear();
        return status;
    }
    out.resize(total);
    return status;
}

// A whole-file read of a name looked up along the search paths.
template <typename Buffer>
FileUtils::Status readResource(const FileUtils& files, const std::string& filename, Buffer& out)
{
    out.clear();
    const std::string path = files.fullPathForFilename(filename);
    return path.empty() ? FileUtils::Status::NotExists : readWholeFile(path, out);
}

}  // namespace

FileUtils* FileUtils::getInstance()
{
    if (s_sharedFileUtils == nullptr) {
        s_sharedFileUtils = new FileUtils();
    }
    return s_sharedFileUtils;
}

void FileUtils::destroyInstance()
{
    CC_SAFE_DELETE(s_sharedFileUtils);
}

FileUtils::FileUtils()
{
    setDefaultResourceRootPath(currentDirectory());
}

void FileUtils::setDefaultResourceRootPath(const std::string& path)
{
    std::string root = path;
    if (!isAbsolutePath(root)) {
        // A relative game folder is taken from the working directory, so that the root
        // itself passes isAbsolutePath and relative search paths can be put under it.
        root = withTrailingSlash(currentDirectory()) + root;
    }
    _defaultResRootPath = withTrailingSlash(root);
    _searchPathArray.assign(1, _defaultResRootPath);
    _fullPathCache.clear();
}

bool FileUtils::isAbsolutePath(const std::string& path) const
{
    return !path.empty() && path[0] == '/';
}

void FileUtils::setSearchPaths(const std::vector<std::string>& searchPaths)
{
    _fullPathCache.clear();
    _searchPathArray.clear();
    bool hasRoot = false;
    for (const std::string& entry : searchPaths) {
        std::string path = isAbsolutePath(entry) ? entry : _defaultResRootPath + entry;
        path = withTrailingSlash(path);
        if (path == _defaultResRootPath) {
            hasRoot = true;
        }
        _searchPathArray.push_back(std::move(path));
    }
    if (!hasRoot) {
        _searchPathArray.push_back(_defaultResRootPath);
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::vector<std::string> paths = _searchPathArray;
    if (front) {
        paths.insert(paths.begin(), path);
    } else {
        paths.push_back(path);
    }
    setSearchPaths(paths);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty()) {
        return "";
    }
    if (isAbsolutePath(filename)) {
        return filename;
    }
    const auto cached = _fullPathCache.find(filename);
    if (cached != _fullPathCache.end()) {
        return cached->second;
    }
    for (const std::string& searchPath : _searchPathArray) {
        std::string candidate = searchPath + filename;
        if (isRegularFile(candidate)) {
            _fullPathCache.emplace(filename, candidate);
            return candidate;
        }
    }
    return "";
}

std::string FileUtils::getStringFromFile(const std::string& filename) const
{
    std::string text;
    readResource(*this, filename, text);
    return text;
}

Data FileUtils::getDataFromFile(const std::string& filename) const
{
    Data data;
    getContents(filename, &data);
    return data;
}

FileUtils::Status FileUtils::getContents(const std::string& filename, Data* data) const
{
    return readResource(*this, filename, data->bytes());
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    if (isAbsolutePath(filename)) {
        return isRegularFile(filename);
    }
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::isDirectoryExist(const std::string& dirPath) const
{
    if (isAbsolutePath(dirPath)) {
        return isDirectory(dirPath);
    }
    for (const std::string& searchPath : _searchPathArray) {
        if (isDirectory(searchPath + dirPath)) {
            return true;
        }
    }
    return false;
}

std::string FileUtils::getWritablePath() const
{
    std::string path = _writablePath.empty() ? defaultWritablePath() : _writablePath;
    if (!isAbsolutePath(path)) {
        path = withTrailingSlash(currentDirectory()) + path;
    }
    path = withTrailingSlash(path);
    if (!isDirectory(path) && !makeDirectories(path.substr(0, path.size() - 1))) {
        log("FileUtils: could not create the writable folder [%s]: %s", path.c_str(), std::strerror(errno));
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& path)
{
    _writablePath = withTrailingSlash(path);
}

void FileUtils::purgeCachedEntries()
{
    _fullPathCache.clear();
}

NS_CC_END
