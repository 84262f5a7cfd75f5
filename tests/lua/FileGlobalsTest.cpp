// The Lua globals createDownloadDir, deleteDownloadDir and addSearchPath.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "LuaTestSupport.h"
#include "lua_file_globals.h"
#include "platform/CCFileUtils.h"

using luatest::exists;
using luatest::isDirectory;
using luatest::writeFile;

namespace {

// The fixture over luatest::LuaTest, with helpers for the download folder's path, for passing
// paths to Lua and for reading the search paths.
class FileGlobals : public luatest::LuaTest {
protected:
    // The folder createDownloadDir makes: tmpdir placed directly after the writable path, with no
    // separator added here.
    std::string downloadDir() const { return writablePath + "tmpdir"; }

    // Passes a path to Lua as global `p`, byte for byte.
    void setPath(const std::string& path)
    {
        // lua_pushlstring keeps every byte, so names with quotes, newlines or NULs need no
        // escaping in Lua source.
        lua_pushlstring(L, path.data(), path.size());
        lua_setglobal(L, "p");
    }

    std::vector<std::string> searchPaths() const { return cocos2d::FileUtils::getInstance()->getSearchPaths(); }
};

// Runs with the working directory set to a folder, restoring it afterwards.
class WorkingDirectory {
public:
    // Saves the current directory and moves to dir. A failure of either step is reported through
    // EXPECT, not thrown.
    explicit WorkingDirectory(const std::string& dir)
    {
        char buffer[PATH_MAX];
        // If getcwd fails, the destructor returns to / instead.
        _old = getcwd(buffer, sizeof buffer) ? buffer : "/";
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~WorkingDirectory() { EXPECT_EQ(chdir(_old.c_str()), 0); }

private:
    std::string _old;
};

TEST_F(FileGlobals, CreateDownloadDirMakesTheFolderOnceAndReturnsItsPath)
{
    EXPECT_FALSE(exists(downloadDir()));
    // The path returned is exactly downloadDir().
    EXPECT_EQ(eval("createDownloadDir()"), downloadDir()) << "the path is the writable path followed by tmpdir";
    EXPECT_TRUE(isDirectory(downloadDir())) << "the first call must create the folder";
    struct stat st;
    ASSERT_EQ(stat(downloadDir().c_str(), &st), 0);
    // umask has no read-only form, so this sets it to 0 to learn the old mask and then puts the
    // old mask back. With a mask of 022, 0777 becomes 0755.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0777 & ~mask) << "the folder is made with mode 0777 under the umask";

    writeFile(downloadDir() + "/kept.txt", "data");
    EXPECT_EQ(eval("createDownloadDir()"), downloadDir()) << "a second call returns the same path";
    EXPECT_EQ(luatest::readFile(downloadDir() + "/kept.txt"), "data") << "a second call must change nothing";
    // Exactly one return value.
    EXPECT_EQ(eval("select('#', createDownloadDir())"), "1");
}

TEST_F(FileGlobals, CreateDownloadDirReturnsThePathEvenWhenItCannotCreateIt)
{
    // A file already at the folder's path makes creating the folder fail, yet the path must still
    // be returned.
    writeFile(downloadDir(), "a file in the way");
    EXPECT_EQ(eval("createDownloadDir()"), downloadDir());
    EXPECT_FALSE(isDirectory(downloadDir()));
    EXPECT_EQ(luatest::readFile(downloadDir()), "a file in the way") << "the file in the way must stay";
}

TEST_F(FileGlobals, WrongCountsDoNothing)
{
    // With an argument, createDownloadDir returns nothing, so select('#') counts zero results.
    EXPECT_EQ(eval("select('#', createDownloadDir('x'))"), "0");
    EXPECT_FALSE(exists(downloadDir())) << "createDownloadDir with an argument must create nothing";

    writeFile(tempDir + "a/file", "x");
    setPath(tempDir + "a");
    // No argument and two arguments both return nothing and remove nothing.
    EXPECT_EQ(eval("select('#', deleteDownloadDir())"), "0");
    EXPECT_EQ(eval("select('#', deleteDownloadDir(p, p))"), "0");
    EXPECT_TRUE(exists(tempDir + "a/file")) << "deleteDownloadDir with a wrong count must remove nothing";

    const std::vector<std::string> before = searchPaths();
    // One argument and three arguments are both wrong counts for addSearchPath.
    EXPECT_EQ(eval("select('#', addSearchPath(p))"), "0");
    EXPECT_EQ(eval("select('#', addSearchPath(p, true, 1))"), "0");
    EXPECT_EQ(searchPaths(), before) << "addSearchPath with a wrong count must change nothing";
    // Wrong counts must pass silently, with nothing logged.
    EXPECT_TRUE(logLines.empty()) << "wrong counts are not reported:\n" << logText();
}

TEST_F(FileGlobals, DeleteThenCreateGivesAnEmptyFolder)
{
    const std::string dir = eval("createDownloadDir()");
    writeFile(dir + "/a.txt", "a");
    writeFile(dir + "/sub/deeper/b.txt", "b");
    // deleteDownloadDir returns nothing, and the nested sub/deeper tree must go with the folder.
    EXPECT_EQ(eval("select('#', deleteDownloadDir(createDownloadDir()))"), "0");
    EXPECT_FALSE(exists(dir)) << "the download folder and all its files must be gone";
    EXPECT_EQ(eval("createDownloadDir()"), dir);
    EXPECT_TRUE(isDirectory(dir));
    EXPECT_FALSE(exists(dir + "/a.txt")) << "the folder must be made anew, empty";
}

TEST_F(FileGlobals, DeleteDownloadDirTakesEveryCharacterLiterally)
{
    const std::string parent = tempDir + "names/";
    // Each name beside decoys that a shell would reach through expansion or quoting.
    const std::vector<std::string> names = {
        "with blank", "quote\"d", "dollar$HOME", "back`touch pwned`quote", "semi;colon", "star*",
        "-rf", "new\nline", "single'quote", "$(touch pwned)",
    };
    for (const std::string& name : names) {
        // The decoys are remade each round, so a removal that reached one of them is seen in that
        // round.
        writeFile(parent + name + "/inside.txt", "x");
        writeFile(parent + "starfish/keep.txt", "keep");
        writeFile(parent + "with/keep.txt", "keep");
        writeFile(parent + "blank/keep.txt", "keep");
        writeFile(parent + "dollar/keep.txt", "keep");
        writeFile(parent + "semi/keep.txt", "keep");
        // The working directory is the parent, so a command run from a name, such as the touch in
        // two of the names, would create a file named pwned in the parent.
        WorkingDirectory cwd(parent);
        setPath(parent + name);
        EXPECT_EQ(run("deleteDownloadDir(p)"), "");
        EXPECT_FALSE(exists(parent + name)) << "[" << name << "] must be removed";
        // with and blank are what splitting at the blank would reach, starfish is what star* would
        // match, and dollar and semi are the parts before $ and ;.
        for (const char* decoy : {"starfish", "with", "blank", "dollar", "semi"})
            EXPECT_TRUE(exists(parent + decoy + "/keep.txt")) << "removing [" << name << "] touched " << decoy;
        EXPECT_FALSE(exists(parent + "pwned")) << "[" << name << "] ran a command";
    }
    // A plain file of such a name.
    writeFile(parent + "file \"$x\"`y`", "x");
    // A plain file whose name mixes a double quote, $x and backticks must be removed in the same
    // way.
    setPath(parent + "file \"$x\"`y`");
    EXPECT_EQ(run("deleteDownloadDir(p)"), "");
    EXPECT_FALSE(exists(parent + "file \"$x\"`y`"));
}

TEST_F(FileGlobals, DeleteDownloadDirRemovesLinksWithoutFollowingThem)
{
    writeFile(tempDir + "target/precious.txt", "keep");
    writeFile(tempDir + "tree/file.txt", "x");
    // Three links: one inside the tree pointing to a folder outside it, one that is itself the
    // path given, and one that points nowhere.
    ASSERT_EQ(symlink((tempDir + "target").c_str(), (tempDir + "tree/link").c_str()), 0);
    ASSERT_EQ(symlink((tempDir + "target").c_str(), (tempDir + "toplink").c_str()), 0);
    ASSERT_EQ(symlink((tempDir + "nowhere").c_str(), (tempDir + "tree/dangling").c_str()), 0);

    setPath(tempDir + "tree");
    EXPECT_EQ(run("deleteDownloadDir(p)"), "");
    EXPECT_FALSE(exists(tempDir + "tree")) << "the tree with its links must be gone";
    // The link's target keeps its file, because the link must be removed rather than descended
    // into.
    EXPECT_EQ(luatest::readFile(tempDir + "target/precious.txt"), "keep") << "a link inside must not be followed";

    setPath(tempDir + "toplink");
    EXPECT_EQ(run("deleteDownloadDir(p)"), "");
    EXPECT_FALSE(exists(tempDir + "toplink")) << "a link given as the path must be removed";
    EXPECT_EQ(luatest::readFile(tempDir + "target/precious.txt"), "keep") << "a link given as the path must not be followed";
}

TEST_F(FileGlobals, DeleteDownloadDirPathForms)
{
    writeFile(tempDir + "rel/dir/file.txt", "x");
    writeFile(tempDir + "123/file.txt", "x");
    writeFile(tempDir + "single.txt", "x");
    writeFile(tempDir + "victim/file.txt", "x");
    // The relative paths below resolve from tempDir.
    WorkingDirectory cwd(tempDir);

    EXPECT_EQ(run("deleteDownloadDir('rel/dir')"), "");
    EXPECT_FALSE(exists(tempDir + "rel/dir")) << "a relative path is taken from the working directory";
    EXPECT_TRUE(isDirectory(tempDir + "rel"));

    // The number 123 is used in its string form, 123.
    EXPECT_EQ(run("deleteDownloadDir(123)"), "");
    EXPECT_FALSE(exists(tempDir + "123")) << "a number is taken in its string form";

    EXPECT_EQ(run("deleteDownloadDir('single.txt')"), "");
    EXPECT_FALSE(exists(tempDir + "single.txt")) << "a plain file is removed";

    // A missing path must return nothing and raise nothing.
    EXPECT_EQ(eval("select('#', deleteDownloadDir('does/not/exist'))"), "0");

    // Lua's \0 puts a real NUL in the string, so victim, NUL, /file.txt must not be cut short to
    // victim and remove that folder.
    for (const char* notAPath : {"nil", "true", "false", "{}", "''", "'victim\\0/file.txt'"})
        EXPECT_EQ(run(std::string("deleteDownloadDir(") + notAPath + ")"), "") << notAPath;
    EXPECT_TRUE(exists(tempDir + "victim/file.txt"))
        << "no value that is not a whole path may remove anything (a NUL must not cut the path short)";
}

TEST_F(FileGlobals, DeleteDownloadDirRefusesWhatRmRefuses)
{
    writeFile(tempDir + "box/keep.txt", "x");
    writeFile(tempDir + "box/sub/keep.txt", "x");
    WorkingDirectory cwd(tempDir + "box");

    // A last component of . or .., and the root in several spellings, must remove nothing, so the
    // working directory box survives.
    for (const char* path : {"'.'", "'./'", "'sub/..'", "'sub/../'", "'..'", "'/'", "'//'", "'/tmp/..'"})
        EXPECT_EQ(run(std::string("deleteDownloadDir(") + path + ")"), "") << path;
    EXPECT_TRUE(exists(tempDir + "box/keep.txt")) << "'.' or '..' as the last component must remove nothing";
    EXPECT_TRUE(exists(tempDir + "box/sub/keep.txt")) << "'sub/..' must remove nothing";

    // ./sub ends in an ordinary name, so sub and its file must go.
    EXPECT_EQ(run("deleteDownloadDir('./sub')"), "");
    EXPECT_FALSE(exists(tempDir + "box/sub")) << "'.' inside a path is an ordinary step";
}

TEST_F(FileGlobals, AddSearchPathFrontAndBack)
{
    const std::string root = resourceRoot;
    // Before any call, the only search path is the resource root.
    EXPECT_EQ(searchPaths(), std::vector<std::string>{root});

    // A second argument of true puts the path first, and the download folder gains a trailing /.
    EXPECT_EQ(eval("select('#', addSearchPath(createDownloadDir(), true))"), "0");
    EXPECT_EQ(searchPaths(), (std::vector<std::string>{downloadDir() + "/", root}))
        << "front puts the download folder, with a trailing /, first";

    EXPECT_EQ(run("addSearchPath('packs', false)"), "");
    // Trace: the list [download/, root] with packs appended becomes [download/, root, root
    // followed by packs/].
    EXPECT_EQ(searchPaths().back(), root + "packs/") << "a relative path gets the root in front and a / at the end";
    EXPECT_EQ(searchPaths()[1], root) << "the new entry comes after the root's own entry";

    EXPECT_EQ(run("addSearchPath('packs', false)"), "");
    // Duplicates are kept, so the list grows to four entries.
    EXPECT_EQ(searchPaths().size(), 4u) << "the same path added twice gives two entries";

    EXPECT_EQ(run("addSearchPath('nilpath', nil)"), "");
    EXPECT_EQ(searchPaths().back(), root + "nilpath/") << "an explicit nil appends";
    EXPECT_EQ(run("addSearchPath('zero', 0)"), "");
    // The front flag follows Lua's truth rules: any value but nil or false puts the path first.
    EXPECT_EQ(searchPaths().front(), root + "zero/") << "0 is true in Lua: it puts the path in front";
    EXPECT_EQ(run("addSearchPath('empty', '')"), "");
    EXPECT_EQ(searchPaths().front(), root + "empty/") << "the empty string is true in Lua";

    EXPECT_EQ(run("addSearchPath('', true)"), "");
    // The empty path gives the root itself, with no extra /.
    EXPECT_EQ(searchPaths().front(), root) << "an empty path names the resource root";

    EXPECT_EQ(run("addSearchPath('cut\\0tail', true)"), "");
    // addSearchPath reads the path up to its first NUL, while deleteDownloadDir removes nothing
    // for such a path.
    EXPECT_EQ(searchPaths().front(), root + "cut/") << "the path ends at its first NUL";

    const std::vector<std::string> before = searchPaths();
    // A path of nil, a table or false must leave the list untouched.
    EXPECT_EQ(run("addSearchPath(nil, true) addSearchPath({}, true) addSearchPath(false, true)"), "");
    EXPECT_EQ(searchPaths(), before) << "a path that is neither a string nor a number does nothing";
}

TEST_F(FileGlobals, AResourceResolvedBeforeAddSearchPathResolvesToTheNewPlaceAfter)
{
    writeFile(resourceRoot + "images/hero.png", "bundled");
    cocos2d::FileUtils* fileUtils = cocos2d::FileUtils::getInstance();
    // Resolved once here, so a cached result exists before the search paths change.
    EXPECT_EQ(fileUtils->fullPathForFilename("images/hero.png"), resourceRoot + "images/hero.png");

    const std::string dir = eval("createDownloadDir()");
    writeFile(dir + "/images/hero.png", "downloaded");
    EXPECT_EQ(run("addSearchPath(createDownloadDir(), true)"), "");
    // Once the download folder is first in the list, the same name must resolve to the downloaded
    // copy.
    EXPECT_EQ(fileUtils->fullPathForFilename("images/hero.png"), dir + "/images/hero.png")
        << "the cached resolution must give way to the new first search path";
    // The same answer must come through the Lua binding of FileUtils.
    EXPECT_EQ(eval("cc.FileUtils:getInstance():fullPathForFilename('images/hero.png')"), dir + "/images/hero.png");
}

TEST_F(FileGlobals, RegistrationInstallsTheThreeGlobals)
{
    EXPECT_EQ(eval("type(createDownloadDir), type(deleteDownloadDir), type(addSearchPath)"),
              "function,function,function");
    // With a null state, registration and each global's function must all return 0.
    EXPECT_EQ(register_file_globals(nullptr), 0);
    EXPECT_EQ(lua_createDownloadDir(nullptr), 0);
    EXPECT_EQ(lua_deleteDownloadDir(nullptr), 0);
    EXPECT_EQ(lua_addSearchPath(nullptr), 0);
}

}  // namespace
