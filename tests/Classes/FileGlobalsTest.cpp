// The Lua globals createDownloadDir, deleteDownloadDir and addSearchPath.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "LuaTestSupport.h"
#include "lua_file_globals.h"
#include "platform/CCFileUtils.h"

namespace {

// The link itself, not what it points at: a dangling link exists too.
bool exists(const std::string& path)
{
    std::error_code ignored;
    // The error_code form does not throw; a path that cannot be examined counts as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// The link itself, not what it points at: a link to a folder is no folder.
bool isDirectory(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_directory(std::filesystem::symlink_status(path, ignored));
}

// The fixture adds only the three file globals to the test state; tempDir, writablePath,
// resourceRoot and logged come from the base fixture.
class FileGlobals : public luatest::LuaTest {
protected:
    void registerLibraries() override { register_file_globals(L); }

    // Joined without a separator, exactly the string createDownloadDir is expected to return.
    std::string downloadDir() const { return writablePath + "tmpdir"; }

    // Passes a path to Lua as global `p`, byte for byte.
    void setPath(const std::string& path)
    {
        // lua_pushlstring takes the length, so embedded NULs and any other bytes reach Lua
        // unchanged.
        lua_pushlstring(L, path.data(), path.size());
        lua_setglobal(L, "p");
    }

    std::vector<std::string> searchPaths() const { return cocos2d::FileUtils::getInstance()->getSearchPaths(); }
};

// Runs with the working directory set to a folder, restoring it afterwards.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& dir)
    {
        char buffer[PATH_MAX];
        // If the working directory cannot be read, "/" is restored at the end instead.
        _old = getcwd(buffer, sizeof buffer) ? buffer : "/";
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~WorkingDirectory() { EXPECT_EQ(chdir(_old.c_str()), 0); }

private:
    std::string _old;
};

// A chain of `depth` folders named `name` below `top`, made one level at a time
// through descriptors, so its whole path may be far longer than PATH_MAX. In the
// deepest folder: a file, a link to `outside` and a dangling link.
bool makeDeepChain(const std::string& top, int depth, const std::string& name, const std::string& outside)
{
    // Each level is made and opened relative to the descriptor of the level above, so no path
    // string longer than one name is ever used. At most two descriptors are open at once.
    int fd = open(top.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < depth && fd != -1; ++i) {
        // Every hundredth step, 30 in all for a depth of 3000, also gets a file, so the removal
        // meets files along the way.
        if (i % 100 == 0)
            close(openat(fd, "file", O_CREAT | O_WRONLY, 0644));
        // A failed mkdirat or openat leaves -1, which ends the loop and makes the function return
        // false.
        const int next = mkdirat(fd, name.c_str(), 0755) == 0 ? openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY) : -1;
        close(fd);
        fd = next;
    }
    if (fd == -1)
        return false;
    // If openat fails, close(-1) does not return 0, so a missing file makes the result false too.
    const bool made = close(openat(fd, "file", O_CREAT | O_WRONLY, 0644)) == 0 &&
                      symlinkat(outside.c_str(), fd, "outside") == 0 && symlinkat("nowhere", fd, "dangling") == 0;
    close(fd);
    return made;
}

// The descriptors open in this process, in ascending order.
std::vector<int> openDescriptors()
{
    std::vector<int> open;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return open;
    // The listing's own descriptor is open only while reading, so it is left out, as are . and ...
    const int own = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own)
            open.push_back(std::atoi(entry->d_name));
    }
    closedir(dir);
    // Sorted, so two listings compare equal when the same descriptors are open.
    std::sort(open.begin(), open.end());
    return open;
}

// Runs fn on a thread of its own with a small stack and with room for only a few
// more open descriptors than the process holds now.
void runWithFewDescriptorsOnASmallStack(const std::function<void()>& fn)
{
    rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit few = old;
    const std::vector<int> open = openDescriptors();
    // The limit is the highest open descriptor plus 16: if 9 is the highest, new descriptors must
    // be numbered below 25. With no listing, 1040 is used.
    few.rlim_cur = static_cast<rlim_t>((open.empty() ? 1024 : open.back()) + 16);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create needs.
    auto body = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    // fn outlives the thread because the thread is joined before this function returns; the
    // const_cast only fits the void* parameter.
    const bool started = pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&fn)) == 0;
    pthread_attr_destroy(&attr);
    if (started)
        pthread_join(thread, nullptr);
    // The limit is restored before the ASSERT below, which would return from this function.
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
    ASSERT_TRUE(started) << "no thread";
}

// While it lives, files are reached with the rights of an ordinary user, also when
// the tests run as root (the file-system user id is per thread); files made
// meanwhile belong to that user.
class AsOrdinaryUser {
public:
    static constexpr uid_t kUser = 65534;
    // Only root switches ids; other users already have ordinary rights.
    AsOrdinaryUser() : _root(geteuid() == 0)
    {
        if (_root) {
            setfsgid(kUser);
            setfsuid(kUser);
        }
    }
    ~AsOrdinaryUser()
    {
        if (_root) {
            setfsuid(0);
            setfsgid(0);
        }
    }

private:
    bool _root;
};

TEST_F(FileGlobals, CreateDownloadDirMakesTheFolderOnceAndReturnsItsPath)
{
    EXPECT_FALSE(exists(downloadDir()));
    EXPECT_EQ(eval("createDownloadDir()"), downloadDir()) << "the path is the writable path followed by tmpdir";
    EXPECT_TRUE(isDirectory(downloadDir())) << "the first call must create the folder";
    struct stat st;
    ASSERT_EQ(stat(downloadDir().c_str(), &st), 0);
    // umask can only be read by setting it, so it is set to 0 and put straight back.
    const mode_t mask = umask(0);
    umask(mask);
    // A umask of 022 gives 0755.
    EXPECT_EQ(st.st_mode & 0777, 0777 & ~mask) << "the folder is made with mode 0777 under the umask";

    // A file placed inside shows whether the second call recreated or emptied the folder.
    writeFile(downloadDir() + "/kept.txt", "data");
    EXPECT_EQ(eval("createDownloadDir()"), downloadDir()) << "a second call returns the same path";
    EXPECT_EQ(readFile(downloadDir() + "/kept.txt"), "data") << "a second call must change nothing";
    EXPECT_EQ(eval("select('#', createDownloadDir())"), "1");
}

TEST_F(FileGlobals, CreateDownloadDirReturnsThePathEvenWhenItCannotCreateIt)
{
    // A plain file occupies the folder's name, so creation must fail without touching it.
    writeFile(downloadDir(), "a file in the way");
    EXPECT_EQ(eval("createDownloadDir()"), downloadDir());
    EXPECT_FALSE(isDirectory(downloadDir()));
    EXPECT_EQ(readFile(downloadDir()), "a file in the way") << "the file in the way must stay";
}

TEST_F(FileGlobals, WrongCountsDoNothing)
{
    // Any argument at all makes createDownloadDir do nothing and return nothing.
    EXPECT_EQ(eval("select('#', createDownloadDir('x'))"), "0");
    EXPECT_FALSE(exists(downloadDir())) << "createDownloadDir with an argument must create nothing";

    writeFile(tempDir + "a/file", "x");
    setPath(tempDir + "a");
    // deleteDownloadDir needs exactly one argument; with none or with two, the tree stays in
    // place.
    EXPECT_EQ(eval("select('#', deleteDownloadDir())"), "0");
    EXPECT_EQ(eval("select('#', deleteDownloadDir(p, p))"), "0");
    EXPECT_TRUE(exists(tempDir + "a/file")) << "deleteDownloadDir with a wrong count must remove nothing";

    const std::vector<std::string> before = searchPaths();
    // addSearchPath needs exactly two arguments.
    EXPECT_EQ(eval("select('#', addSearchPath(p))"), "0");
    EXPECT_EQ(eval("select('#', addSearchPath(p, true, 1))"), "0");
    EXPECT_EQ(searchPaths(), before) << "addSearchPath with a wrong count must change nothing";
    EXPECT_TRUE(logged.lines().empty()) << "wrong counts are not reported:\n" << logged.text();
}

TEST_F(FileGlobals, DeleteThenCreateGivesAnEmptyFolder)
{
    const std::string dir = eval("createDownloadDir()");
    writeFile(dir + "/a.txt", "a");
    writeFile(dir + "/sub/deeper/b.txt", "b");
    // The inner call returns the folder's path, which the outer call removes.
    EXPECT_EQ(eval("select('#', deleteDownloadDir(createDownloadDir()))"), "0");
    EXPECT_FALSE(exists(dir)) << "the download folder and all its files must be gone";
    EXPECT_EQ(eval("createDownloadDir()"), dir);
    EXPECT_TRUE(isDirectory(dir));
    EXPECT_FALSE(exists(dir + "/a.txt")) << "the folder must be made anew, empty";
}

TEST_F(FileGlobals, DeleteDownloadDirTakesEveryCharacterLiterally)
{
    // The decoys are what a shell would reach. "star*" matches starfish, "with blank" splits into
    // with and blank, and "dollar$HOME" and "semi;colon" start with dollar and semi. A backquoted
    // or $(...) command would create pwned.
    const std::string parent = tempDir + "names/";
    // Each name beside decoys that a shell would reach through expansion or quoting.
    const std::vector<std::string> names = {
        "with blank", "quote\"d", "dollar$HOME", "back`touch pwned`quote", "semi;colon",
        "star*",      "-rf",      "new\nline",   "single'quote",           "$(touch pwned)",
    };
    for (const std::string& name : names) {
        writeFile(parent + name + "/inside.txt", "x");
        writeFile(parent + "starfish/keep.txt", "keep");
        writeFile(parent + "with/keep.txt", "keep");
        writeFile(parent + "blank/keep.txt", "keep");
        writeFile(parent + "dollar/keep.txt", "keep");
        writeFile(parent + "semi/keep.txt", "keep");
        // The working directory is the parent, so any relative word produced by splitting lands on
        // the decoys.
        WorkingDirectory cwd(parent);
        setPath(parent + name);
        EXPECT_EQ(run("deleteDownloadDir(p)"), "");
        EXPECT_FALSE(exists(parent + name)) << "[" << name << "] must be removed";
        for (const char* decoy : {"starfish", "with", "blank", "dollar", "semi"})
            EXPECT_TRUE(exists(parent + decoy + "/keep.txt")) << "removing [" << name << "] touched " << decoy;
        EXPECT_FALSE(exists(parent + "pwned")) << "[" << name << "] ran a command";
    }
    // A plain file of such a name.
    writeFile(parent + "file \"$x\"`y`", "x");
    // A plain file whose name holds quotes, a dollar sign and backquotes is removed as well.
    setPath(parent + "file \"$x\"`y`");
    EXPECT_EQ(run("deleteDownloadDir(p)"), "");
    EXPECT_FALSE(exists(parent + "file \"$x\"`y`"));
}

TEST_F(FileGlobals, DeleteDownloadDirRemovesLinksWithoutFollowingThem)
{
    // The canary stands outside every tree removed here; links lead to it from inside.
    writeFile(tempDir + "canary/precious.txt", "keep");
    writeFile(tempDir + "canary/sub/deeper.txt", "keep");
    writeFile(tempDir + "tree/file.txt", "x");
    // Links inside the tree: an absolute one to the canary folder, one to a file in it, a relative
    // one and a dangling one.
    ASSERT_EQ(symlink((tempDir + "canary").c_str(), (tempDir + "tree/link").c_str()), 0);
    ASSERT_EQ(symlink((tempDir + "canary/precious.txt").c_str(), (tempDir + "tree/filelink").c_str()), 0);
    ASSERT_EQ(symlink("../canary", (tempDir + "tree/relative").c_str()), 0);
    ASSERT_EQ(symlink((tempDir + "nowhere").c_str(), (tempDir + "tree/dangling").c_str()), 0);
    ASSERT_EQ(symlink((tempDir + "canary").c_str(), (tempDir + "toplink").c_str()), 0);
    // Outside the tree, two links to the canary are given as the path itself, one of them with a
    // trailing slash.
    ASSERT_EQ(symlink((tempDir + "canary").c_str(), (tempDir + "slashlink").c_str()), 0);
    const auto canaryIntact = [this] {
        return readFile(tempDir + "canary/precious.txt") == "keep" &&
               readFile(tempDir + "canary/sub/deeper.txt") == "keep";
    };

    setPath(tempDir + "tree");
    EXPECT_EQ(run("deleteDownloadDir(p)"), "");
    EXPECT_FALSE(exists(tempDir + "tree")) << "the tree with its links must be gone";
    EXPECT_TRUE(canaryIntact()) << "a link inside the tree was followed";

    setPath(tempDir + "toplink");
    EXPECT_EQ(run("deleteDownloadDir(p)"), "");
    EXPECT_FALSE(exists(tempDir + "toplink")) << "a link given as the path must be removed";
    EXPECT_TRUE(canaryIntact()) << "a link given as the path was followed";

    // "slashlink/" would normally resolve through the link to the canary folder; the removal must
    // take the link itself.
    setPath(tempDir + "slashlink/");
    EXPECT_EQ(run("deleteDownloadDir(p)"), "");
    EXPECT_FALSE(exists(tempDir + "slashlink")) << "a link given with a trailing / is still the link";
    EXPECT_TRUE(canaryIntact()) << "a link given with a trailing / was followed";
    EXPECT_TRUE(logged.lines().empty()) << logged.text();
}

TEST_F(FileGlobals, DeleteDownloadDirRemovesTreesDeeperThanPathMaxWithFewDescriptorsAndLittleStack)
{
    // 3000 levels of "level/": a path of 18000 bytes, four times PATH_MAX, far more
    // levels than descriptors to spare, and more than a small stack could recurse through.
    constexpr int kDepth = 3000;
    // The canary sits outside the chain, and the link at the bottom points to it.
    writeFile(tempDir + "canary/precious.txt", "keep");
    std::filesystem::create_directories(tempDir + "deep");
    ASSERT_TRUE(makeDeepChain(tempDir + "deep", kDepth, "level", tempDir + "canary")) << "could not build the tree";
    // A second branch beside the deep one must go too.
    writeFile(tempDir + "deep/beside/file.txt", "x");

    setPath(tempDir + "deep");
    // Listed before the thread starts, so any descriptor left open by the removal shows up as a
    // difference afterwards.
    const std::vector<int> descriptorsBefore = openDescriptors();
    std::string result = "not run";
    // result is written on the other thread and read only after that thread has been joined.
    runWithFewDescriptorsOnASmallStack([&] { result = run("deleteDownloadDir(p)"); });
    EXPECT_EQ(result, "");
    EXPECT_FALSE(exists(tempDir + "deep")) << "a branch deeper than PATH_MAX was left behind";
    EXPECT_EQ(readFile(tempDir + "canary/precious.txt"), "keep") << "the link at the bottom was followed";
    EXPECT_TRUE(logged.lines().empty()) << logged.text();
    EXPECT_EQ(openDescriptors(), descriptorsBefore) << "the removal left a descriptor open";
}

TEST_F(FileGlobals, DeleteDownloadDirRemovesWhatItCanGoesOnAndLogsOneLine)
{
    // An ordinary user's tree with an unreadable folder and a folder it may not write in.
    const std::string sandbox = tempDir + "partial/";
    std::filesystem::create_directories(sandbox);
    // 0711 lets an ordinary user pass through tempDir to the sandbox without listing it.
    ASSERT_EQ(chmod(tempDir.c_str(), 0711), 0);
    if (geteuid() == 0) {
        // When the tests run as root, the sandbox is handed to the ordinary user so that user can
        // create the tree in it.
        ASSERT_EQ(chown(sandbox.c_str(), AsOrdinaryUser::kUser, AsOrdinaryUser::kUser), 0);
    }
    const std::string tree = sandbox + "tree/";
    {
        // Both the tree and the removal happen as the ordinary user, so files are checked against
        // that user's rights, not root's.
        AsOrdinaryUser user;
        for (const char* name : {"a.txt", "locked/inside.txt", "readonly/stays.txt", "sub/b.txt", "z/c.txt"})
            writeFile(tree + name, "x");
        std::filesystem::create_directories(tree + "locked-empty");
        // locked cannot be listed, so inside.txt stays. locked-empty is empty, and removing an
        // empty folder needs rights on its parent only, so it must go. readonly can be listed, but
        // its entries may not be unlinked.
        ASSERT_EQ(chmod((tree + "locked").c_str(), 0), 0);
        ASSERT_EQ(chmod((tree + "locked-empty").c_str(), 0), 0);
        ASSERT_EQ(chmod((tree + "readonly").c_str(), 0555), 0);

        setPath(tree);
        EXPECT_EQ(run("deleteDownloadDir(p)"), "");
    }
    // Rights are restored so the checks can look inside.
    chmod((tree + "locked").c_str(), 0755);
    chmod((tree + "readonly").c_str(), 0755);

    EXPECT_TRUE(exists(tree + "locked/inside.txt")) << "what cannot be read stays";
    EXPECT_TRUE(exists(tree + "readonly/stays.txt")) << "what may not be removed stays";
    for (const char* gone : {"a.txt", "locked-empty", "sub", "z"})
        EXPECT_FALSE(exists(tree + gone)) << gone << ": the removal must go on past what it cannot remove";
    // There are several failures, yet exactly one line for the whole call.
    ASSERT_EQ(logged.lines().size(), 1u) << logged.text();
    // rfind with position 0 only tests whether the line starts with the prefix.
    EXPECT_EQ(logged.lines()[0].rfind("deleteDownloadDir: ", 0), 0u) << logged.lines()[0];
    // The path appears between double quotes exactly as given, trailing slash included.
    EXPECT_NE(logged.lines()[0].find("\"" + tree + "\""), std::string::npos)
        << "the line must name the path: " << logged.lines()[0];
}

TEST_F(FileGlobals, DeleteDownloadDirPathForms)
{
    writeFile(tempDir + "rel/dir/file.txt", "x");
    writeFile(tempDir + "123/file.txt", "x");
    writeFile(tempDir + "single.txt", "x");
    writeFile(tempDir + "victim/file.txt", "x");
    WorkingDirectory cwd(tempDir);

    EXPECT_EQ(run("deleteDownloadDir('rel/dir')"), "");
    EXPECT_FALSE(exists(tempDir + "rel/dir")) << "a relative path is taken from the working directory";
    // Only the last component is removed; its parent rel stays.
    EXPECT_TRUE(isDirectory(tempDir + "rel"));

    EXPECT_EQ(run("deleteDownloadDir(123)"), "");
    EXPECT_FALSE(exists(tempDir + "123")) << "a number is taken in its string form";

    EXPECT_EQ(run("deleteDownloadDir('single.txt')"), "");
    EXPECT_FALSE(exists(tempDir + "single.txt")) << "a plain file is removed";

    // A missing path is no error: nothing is returned and nothing is raised.
    EXPECT_EQ(eval("select('#', deleteDownloadDir('does/not/exist'))"), "0");

    // In the Lua source, \0 becomes a NUL byte, so the last value is "victim", NUL, "/file.txt".
    // Cut at the NUL, it would name the victim folder.
    for (const char* notAPath : {"nil", "true", "false", "{}", "''", "'victim\\0/file.txt'"})
        EXPECT_EQ(run(std::string("deleteDownloadDir(") + notAPath + ")"), "") << notAPath;
    EXPECT_TRUE(exists(tempDir + "victim/file.txt"))
        << "no value that is not a whole path may remove anything (a NUL must not cut the path short)";
}

TEST_F(FileGlobals, TheRefusalRule)
{
    // Only looked at here, never handed to a removal.
    ASSERT_EQ(symlink("/", (tempDir + "rootlink").c_str()), 0);
    // rootlink points at / and must be refused; templink points at tempDir and is accepted, as
    // tempDir itself is.
    ASSERT_EQ(symlink(tempDir.c_str(), (tempDir + "templink").c_str()), 0);
    struct Case {
        std::string path;
        bool refused;
    };
    // The table expects refusal for an empty path, for a last component of . or .. once trailing
    // slashes are dropped, for / named directly, through a link or through /proc/self/root, and
    // for any NUL. So "sub/..//" ends in .. and is refused, while "..." and "..a" are ordinary
    // names and "./sub" ends in sub.
    const std::vector<Case> cases = {
        {"", true},
        {".", true},
        {"./", true},
        {"..", true},
        {"../", true},
        {"sub/..", true},
        {"sub/.", true},
        {"sub/..//", true},
        {"/..", true},
        {"/.", true},
        {"/", true},
        {"//", true},
        {"///", true},
        {"/tmp/..", true},
        {"/usr/../", true},
        {tempDir + "rootlink", true},
        {tempDir + "rootlink/", true},
        {"/proc/self/root", true},
        {std::string("victim\0/file.txt", 16), true},
        {std::string("sub\0", 4), true},
        {std::string("\0", 1), true},
        {"./sub", false},
        {"sub", false},
        {"sub/", false},
        {"...", false},
        {"..a", false},
        {".hidden", false},
        {"a/.b", false},
        {"does/not/exist", false},
        {tempDir + "templink", false},
        {tempDir, false},
        {"/tmp", false},
    };
    for (const Case& c : cases) {
        std::string shown = c.path;
        // NULs are shown as @ so failure messages print the whole path.
        for (char& ch : shown)
            ch = ch == '\0' ? '@' : ch;
        EXPECT_EQ(isRefusedRemovalPath(c.path), c.refused) << "[" << shown << "]";
    }
}

TEST_F(FileGlobals, DeleteDownloadDirKeepsToTheRefusalRule)
{
    writeFile(tempDir + "box/keep.txt", "x");
    writeFile(tempDir + "box/sub/keep.txt", "x");
    writeFile(tempDir + "box/sub/inner/keep.txt", "x");
    WorkingDirectory cwd(tempDir + "box/sub/inner");

    // Six attempts, the last being '.' followed by a NUL byte; each is refused and logs.
    for (const char* path : {"'.'", "'./'", "'..'", "'../'", "'../inner/..'", "'.\\0'"})
        EXPECT_EQ(run(std::string("deleteDownloadDir(") + path + ")"), "") << path;
    EXPECT_TRUE(exists(tempDir + "box/sub/inner/keep.txt")) << "'.' as the last component must remove nothing";
    EXPECT_TRUE(exists(tempDir + "box/sub/keep.txt")) << "'..' as the last component must remove nothing";
    EXPECT_TRUE(exists(tempDir + "box/keep.txt"));
    EXPECT_EQ(logged.lines().size(), 6u) << "each refusal logs one line:\n" << logged.text();
    for (const std::string& line : logged.lines())
        EXPECT_EQ(line.rfind("deleteDownloadDir: refused", 0), 0u) << line;

    // './../inner' ends in inner, so it names the working directory itself and is removed.
    EXPECT_EQ(run("deleteDownloadDir('./../inner')"), "");
    EXPECT_FALSE(exists(tempDir + "box/sub/inner")) << "'.' and '..' inside a path are ordinary steps";
}

TEST_F(FileGlobals, AddSearchPathFrontAndBack)
{
    const std::string root = resourceRoot;
    EXPECT_EQ(searchPaths(), std::vector<std::string>{root});

    EXPECT_EQ(eval("select('#', addSearchPath(createDownloadDir(), true))"), "0");
    // The download folder comes back without a trailing slash, and addSearchPath adds one.
    EXPECT_EQ(searchPaths(), (std::vector<std::string>{downloadDir() + "/", root}))
        << "front puts the download folder, with a trailing /, first";

    EXPECT_EQ(run("addSearchPath('packs', false)"), "");
    EXPECT_EQ(searchPaths().back(), root + "packs/") << "a relative path gets the root in front and a / at the end";
    // Appending leaves the root at index 1, behind the download folder that was put in front
    // before.
    EXPECT_EQ(searchPaths()[1], root) << "the new entry comes after the root's own entry";

    EXPECT_EQ(run("addSearchPath('packs', false)"), "");
    // Download folder, root, packs/, packs/: four entries.
    EXPECT_EQ(searchPaths().size(), 4u) << "the same path added twice gives two entries";

    EXPECT_EQ(run("addSearchPath('nilpath', nil)"), "");
    EXPECT_EQ(searchPaths().back(), root + "nilpath/") << "an explicit nil appends";
    EXPECT_EQ(run("addSearchPath('zero', 0)"), "");
    // Lua treats only nil and false as false, so 0 and '' both mean front.
    EXPECT_EQ(searchPaths().front(), root + "zero/") << "0 is true in Lua: it puts the path in front";
    EXPECT_EQ(run("addSearchPath('empty', '')"), "");
    EXPECT_EQ(searchPaths().front(), root + "empty/") << "the empty string is true in Lua";

    EXPECT_EQ(run("addSearchPath('', true)"), "");
    // '' joins nothing to the root, so the root itself is added again in front.
    EXPECT_EQ(searchPaths().front(), root) << "an empty path names the resource root";

    EXPECT_EQ(run("addSearchPath('cut\\0tail', true)"), "");
    // Unlike deleteDownloadDir, addSearchPath cuts the path at the NUL instead of refusing it.
    EXPECT_EQ(searchPaths().front(), root + "cut/") << "the path ends at its first NUL";

    const std::vector<std::string> before = searchPaths();
    EXPECT_EQ(run("addSearchPath(nil, true) addSearchPath({}, true) addSearchPath(false, true)"), "");
    EXPECT_EQ(searchPaths(), before) << "a path that is neither a string nor a number does nothing";
}

TEST_F(FileGlobals, AResourceResolvedBeforeAddSearchPathResolvesToTheNewPlaceAfter)
{
    writeFile(resourceRoot + "images/hero.png", "bundled");
    cocos2d::FileUtils* fileUtils = cocos2d::FileUtils::getInstance();
    // This first lookup resolves to the bundled copy before any search path is added.
    EXPECT_EQ(fileUtils->fullPathForFilename("images/hero.png"), resourceRoot + "images/hero.png");

    const std::string dir = eval("createDownloadDir()");
    writeFile(dir + "/images/hero.png", "downloaded");
    // The download folder is now the first search path and holds its own hero.png.
    EXPECT_EQ(run("addSearchPath(createDownloadDir(), true)"), "");
    EXPECT_EQ(fileUtils->fullPathForFilename("images/hero.png"), dir + "/images/hero.png")
        << "the cached resolution must give way to the new first search path";
    // The same answer through the Lua bindings.
    EXPECT_EQ(eval("cc.FileUtils:getInstance():fullPathForFilename('images/hero.png')"), dir + "/images/hero.png");
}

TEST_F(FileGlobals, RegistrationInstallsTheThreeGlobals)
{
    EXPECT_EQ(eval("type(createDownloadDir), type(deleteDownloadDir), type(addSearchPath)"),
              "function,function,function");
    // Each entry point takes a null state without crashing and returns 0.
    EXPECT_EQ(register_file_globals(nullptr), 0);
    EXPECT_EQ(lua_createDownloadDir(nullptr), 0);
    EXPECT_EQ(lua_deleteDownloadDir(nullptr), 0);
    EXPECT_EQ(lua_addSearchPath(nullptr), 0);
}

}  // namespace
