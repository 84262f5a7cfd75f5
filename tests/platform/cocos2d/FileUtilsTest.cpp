// Resource files: search-path rules, resolution order through the cache of
// resolved names, whole-file reads and the writable folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "TempDir.h"
#include "platform/CCFileUtils.h"

using cocos2d::FileUtils;
namespace {

// Sets (or, given nullptr, removes) an environment variable for the guard's lifetime.
class EnvGuard {
public:
    // Records whether the variable existed and its value, so the destructor can restore it
    // exactly. `_had` tells an unset variable apart from one set to an empty string.
    EnvGuard(const char* name, const char* value) : _name(name)
    {
        const char* old = std::getenv(name);
        _had = old != nullptr;
        if (_had) {
            // The value is copied out because POSIX lets the following setenv or unsetenv
            // invalidate the pointer that getenv returned.
            _old = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Restores the earlier value, or removes the variable if it was unset before the guard.
    ~EnvGuard()
    {
        if (_had) {
            setenv(_name.c_str(), _old.c_str(), 1);
        } else {
            unsetenv(_name.c_str());
        }
    }
    // A copy would restore the variable a second time, possibly undoing a guard made later.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string _name;
    std::string _old;
    bool _had = false;
};

// Each test gets a fresh FileUtils singleton whose resource root is its own temporary folder. The
// TempDir path always ends in '/', as the comparisons below rely on.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Destroying first keeps search paths, resolved names and writable paths from an earlier
        // test out of this one.
        FileUtils::destroyInstance();
        _files = FileUtils::getInstance();
        _files->setDefaultResourceRootPath(_root.path());
    }
    // Destroying the singleton here keeps this test's search paths and cache from reaching the
    // next test.
    void TearDown() override { FileUtils::destroyInstance(); }

    TempDir _root;
    FileUtils* _files = nullptr;
};

TEST_F(FileUtilsTest, RootIsStoredWithTrailingSlashAndIsTheOnlySearchPath)
{
    // Removing the trailing '/' checks that the setter adds it back.
    std::string bare = _root.path();
    bare.pop_back();
    _files->setDefaultResourceRootPath(bare);
    EXPECT_EQ(_files->getDefaultResourceRootPath(), _root.path()) << "root must end in /";
    EXPECT_EQ(_files->getSearchPaths(), std::vector<std::string>{_root.path()})
        << "setting the root must leave the root as the only search path";
}

TEST_F(FileUtilsTest, DefaultRootIsTheWorkingDirectory)
{
    FileUtils::destroyInstance();
    // If the working directory's path does not fit in the buffer, getcwd returns nullptr and the
    // assertion stops the test.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(FileUtils::getInstance()->getDefaultResourceRootPath(), std::string(cwd) + "/");
}

TEST_F(FileUtilsTest, SetSearchPathsRebuildsEntries)
{
    const std::string r = _root.path();
    std::string bareRoot = r;
    bareRoot.pop_back();
    struct Case {
        const char* what;
        std::vector<std::string> given;
        std::vector<std::string> stored;
    };
    // For example, {"a", "", "b"} stores r+"a/", r, r+"b/": the empty entry already names the
    // root, so no root is appended after it. Each case replaces the list left by the one before.
    const Case cases[] = {
        {"empty list gets the root", {}, {r}},
        {"relative entry goes under the root, root appended after it", {"res"}, {r + "res/", r}},
        {"relative entry with slash kept as is", {"res/"}, {r + "res/", r}},
        {"absolute entry kept, slash added", {"/opt/game"}, {"/opt/game/", r}},
        {"empty entry names the root, so no root appended", {"a", "", "b"}, {r + "a/", r, r + "b/"}},
        {"root given without slash counts as the root", {bareRoot, "x"}, {r, r + "x/"}},
        {"equal entries are both kept", {"d", "d"}, {r + "d/", r + "d/", r}},
        {"nested relative entry", {"src/ui"}, {r + "src/ui/", r}},
    };
    for (const Case& c : cases) {
        _files->setSearchPaths(c.given);
        EXPECT_EQ(_files->getSearchPaths(), c.stored) << c.what;
    }
}

TEST_F(FileUtilsTest, AddSearchPathFollowsTheSameRules)
{
    const std::string r = _root.path();
    // With front false the path is appended, so it lands after the root entry that
    // `setDefaultResourceRootPath` left.
    _files->addSearchPath("patch", false);
    EXPECT_EQ(_files->getSearchPaths(), (std::vector<std::string>{r, r + "patch/"}))
        << "a relative path appended must come after the root entry";
    // With front true the path goes first, giving {"/dl/", r, r+"patch/"}.
    _files->addSearchPath("/dl", true);
    EXPECT_EQ(_files->getSearchPaths(), (std::vector<std::string>{"/dl/", r, r + "patch/"}))
        << "front=true must put the path first";
    // The list becomes {"/dl/", r, r+"patch/", r}: the root appears twice.
    _files->addSearchPath("", false);
    EXPECT_EQ(_files->getSearchPaths().back(), r) << "an empty path names the root";
    EXPECT_EQ(_files->getSearchPaths().size(), 4u) << "adding a path never removes or merges entries";
}

TEST_F(FileUtilsTest, EarlierSearchPathWinsEvenAfterEarlierResolution)
{
    TempDir downloads;
    _root.write("img/a.png", "root");
    downloads.write("img/a.png", "download");

    // The first lookup resolves the name through the root, which is then the only search path.
    EXPECT_EQ(_files->fullPathForFilename("img/a.png"), _root.path() + "img/a.png");

    // Putting downloads first must throw away the name resolved above.
    _files->addSearchPath(downloads.path(), true);
    EXPECT_EQ(_files->fullPathForFilename("img/a.png"), downloads.path() + "img/a.png")
        << "a name resolved before the paths changed must be looked up again in the new order";
    EXPECT_EQ(_files->getStringFromFile("img/a.png"), "download");

    // Returning the root to first place must again give the root's copy, not the one resolved a
    // moment ago.
    _files->setSearchPaths({_root.path(), downloads.path()});
    EXPECT_EQ(_files->fullPathForFilename("img/a.png"), _root.path() + "img/a.png")
        << "setSearchPaths must clear the cache of resolved names";
}

TEST_F(FileUtilsTest, CacheHoldsUntilPurged)
{
    TempDir downloads;
    // Downloads comes first but has no a.txt yet, so the first lookup falls through to the root.
    _files->addSearchPath(downloads.path(), true);
    _root.write("a.txt", "root");
    ASSERT_EQ(_files->fullPathForFilename("a.txt"), _root.path() + "a.txt");

    // The file now exists earlier in the search order, but the name stays cached to the root's
    // copy.
    downloads.write("a.txt", "new");
    EXPECT_EQ(_files->fullPathForFilename("a.txt"), _root.path() + "a.txt")
        << "a resolved name is answered from the cache while the search paths stay";
    _files->purgeCachedEntries();
    EXPECT_EQ(_files->fullPathForFilename("a.txt"), downloads.path() + "a.txt")
        << "purgeCachedEntries must make names be looked up again";
}

TEST_F(FileUtilsTest, FullPathForFilenameEdges)
{
    _root.makeDirs("folder");
    EXPECT_EQ(_files->fullPathForFilename("missing.txt"), "") << "a missing file gives an empty path";
    // An absolute name is returned without checking that the file exists.
    EXPECT_EQ(_files->fullPathForFilename("/no/such/file"), "/no/such/file") << "absolute paths come back as they are";
    EXPECT_EQ(_files->fullPathForFilename("folder"), "") << "a folder is not a file";
    EXPECT_EQ(_files->fullPathForFilename(""), "");

    // The file is created only after a failed lookup of the same name.
    _root.write("late.txt", "x");
    EXPECT_EQ(_files->fullPathForFilename("late.txt"), _root.path() + "late.txt")
        << "a name that was not found must not be cached as missing";
}

TEST_F(FileUtilsTest, WholeFileReads)
{
    // The length is given because the literal holds a NUL byte; 10 bytes in all, ending in a 0xff
    // byte.
    const std::string content("head\0tail\xff", 10);
    _root.write("bin.dat", content);
    _root.makeDirs("dir");

    EXPECT_EQ(_files->getStringFromFile("bin.dat"), content) << "the whole file, NUL bytes included";
    const cocos2d::Data data = _files->getDataFromFile("bin.dat");
    EXPECT_EQ(std::string(data.bytes().begin(), data.bytes().end()), content);
    EXPECT_EQ(_files->getStringFromFile(_root.path() + "bin.dat"), content) << "absolute names read directly";

    _root.write("empty.txt", "");
    EXPECT_EQ(_files->getStringFromFile("empty.txt"), "");
    EXPECT_EQ(_files->getStringFromFile("missing.txt"), "");
    EXPECT_TRUE(_files->getDataFromFile("missing.txt").isNull());
    EXPECT_EQ(_files->getStringFromFile(_root.path() + "dir"), "") << "a folder reads as empty";
}

class FileReadTest : public FileUtilsTest {
protected:
    // getContents and getStringFromFile of `name`: the status, what is read, and a log line
    // naming the file from each call when the file is there but not read.
    void expectRead(const std::string& name, FileUtils::Status status, const std::string& content)
    {
        LogCapture log;
        // The buffer starts as "old" so the check proves that a failed read empties it rather than
        // leaving stale bytes.
        cocos2d::Data data(std::vector<unsigned char>{'o', 'l', 'd'});
        EXPECT_EQ(_files->getContents(name, &data), status) << name;
        EXPECT_EQ(std::string(data.bytes().begin(), data.bytes().end()), content) << name;
        // This second read of the same name is why a failed read expects two log lines.
        EXPECT_EQ(_files->getStringFromFile(name), content) << "a failed read gives an empty text: " << name;
        // Capture stops before the lines are inspected, so later output cannot add to them.
        log.stop();
        const std::vector<std::string>& lines = log.lines();
        // Only ReadFailed and TooLarge count as failed reads; NotExists and OK must log nothing.
        const bool failed = status == FileUtils::Status::ReadFailed || status == FileUtils::Status::TooLarge;
        ASSERT_EQ(lines.size(), failed ? 2u : 0u) << "a failed read logs a line, a missing file none: " << name;
        for (const std::string& line : lines) {
            EXPECT_NE(line.find(name), std::string::npos) << "the log line names the file: " << line;
        }
    }
};

TEST_F(FileReadTest, AFileThatIsThereButNotReadIsToldApartFromAMissingOrEmptyOne)
{
    using Status = FileUtils::Status;
    _root.write("text.txt", "some text");
    _root.write("empty.txt", "");
    // A folder, a FIFO and a path that runs through a regular file all carry file-like names, yet
    // each must read as NotExists, not as a failed read.
    _root.makeDirs("folder.txt");
    ASSERT_EQ(mkfifo((_root.path() + "pipe.txt").c_str(), 0600), 0);
    // Sparse: takes no disk space.
    ASSERT_EQ(truncate(_root.write("huge.txt", "").c_str(), 257LL * 1024 * 1024), 0);

    const struct {
        std::string name;
        Status status;
        std::string content;
    } cases[] = {
        {"text.txt", Status::OK, "some text"},
        {"empty.txt", Status::OK, ""},
        {_root.path() + "text.txt", Status::OK, "some text"},
        {"missing.txt", Status::NotExists, ""},
        {"folder.txt", Status::NotExists, ""},
        {_root.path() + "folder.txt", Status::NotExists, ""},
        {_root.path() + "pipe.txt", Status::NotExists, ""},
        {_root.path() + "text.txt/below", Status::NotExists, ""},
        {"huge.txt", Status::TooLarge, ""},
    };
    for (const auto& c : cases) {
        expectRead(c.name, c.status, c.content);
    }
}

TEST_F(FileReadTest, AnIOErrorIsAFailedRead)
{
    // /proc/self/mem stands as a regular, empty file whose first page fails with EIO,
    // whoever reads it.
    struct stat st;
    // The test is skipped on systems where this path is missing or is not a regular file.
    if (stat("/proc/self/mem", &st) != 0 || !S_ISREG(st.st_mode)) {
        GTEST_SKIP() << "no /proc/self/mem here";
    }
    // The symlink gives the special file a name under the root, so it resolves through the search
    // paths like any other file.
    ASSERT_EQ(symlink("/proc/self/mem", (_root.path() + "ioerror.txt").c_str()), 0);
    expectRead("ioerror.txt", FileUtils::Status::ReadFailed, "");
}

TEST_F(FileReadTest, AFileWithoutReadPermissionIsAFailedRead)
{
    // Root ignores file permissions, so the read would succeed and the test would mean nothing.
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    // Mode 0 removes every permission, so the file exists but cannot be opened for reading.
    chmod(_root.write("secret.txt", "x").c_str(), 0);
    expectRead("secret.txt", FileUtils::Status::ReadFailed, "");
}

TEST_F(FileUtilsTest, FileOverTheReadLimitIsRefusedWithALogLine)
{
    // `write` returns the file's full path, which the log line must contain.
    const std::string path = _root.write("huge.bin", "");
    // Sparse: takes no disk space.
    ASSERT_EQ(truncate(path.c_str(), 257LL * 1024 * 1024), 0);
    LogCapture log;
    const std::vector<std::string>& lines = log.lines();

    EXPECT_EQ(_files->getStringFromFile("huge.bin"), "") << "a file over 256 MiB must not be read";
    EXPECT_TRUE(_files->getDataFromFile("huge.bin").isNull());
    // Two refused calls, one line each, give two lines.
    ASSERT_EQ(lines.size(), 2u) << "each refused read logs one line";
    EXPECT_NE(lines[0].find(path), std::string::npos) << "the log line names the file: " << lines[0];
}

TEST_F(FileUtilsTest, ExistenceTests)
{
    TempDir other;
    // With front false, other comes after the root, so b.txt is found only by searching past the
    // first path.
    _files->addSearchPath(other.path(), false);
    _root.write("a.txt", "");
    other.write("b.txt", "");
    other.makeDirs("sub/dir");

    EXPECT_TRUE(_files->isFileExist("a.txt"));
    EXPECT_TRUE(_files->isFileExist("b.txt")) << "files are found along every search path";
    EXPECT_TRUE(_files->isFileExist(other.path() + "b.txt"));
    EXPECT_FALSE(_files->isFileExist("c.txt"));
    EXPECT_FALSE(_files->isFileExist(other.path() + "sub")) << "a folder is not a file";

    EXPECT_TRUE(_files->isDirectoryExist("sub/dir"));
    EXPECT_TRUE(_files->isDirectoryExist(other.path() + "sub"));
    EXPECT_FALSE(_files->isDirectoryExist("a.txt"));
    EXPECT_FALSE(_files->isDirectoryExist(other.path() + "nothing"));

    EXPECT_TRUE(_files->isAbsolutePath("/x"));
    EXPECT_FALSE(_files->isAbsolutePath("x/y"));
    // An empty name counts as relative.
    EXPECT_FALSE(_files->isAbsolutePath(""));
}

class WritablePathTest : public FileUtilsTest {
protected:
    // The guards clear both override variables and point HOME at the test's root, so the default
    // writable folder lands inside it. The base class's `_root` is built before these members, so
    // its path is ready when `_home` reads it.
    EnvGuard _writable{"LANTERNFALL_WRITABLE_PATH", nullptr};
    EnvGuard _xdg{"XDG_DATA_HOME", nullptr};
    EnvGuard _home{"HOME", _root.path().c_str()};
};

TEST_F(WritablePathTest, DefaultsToTheUsersDataFolderAndCreatesIt)
{
    // The default is HOME followed by the user data folder and the game's own folder name, with a
    // trailing slash.
    const std::string expected = _root.path() + ".local/share/lanternfall/";
    EXPECT_EQ(_files->getWritablePath(), expected);
    EXPECT_TRUE(_files->isDirectoryExist(expected)) << "the writable folder must be created when missing";
}

TEST_F(WritablePathTest, XdgDataHomeIsHonoured)
{
    const std::string dataHome = _root.path() + "xdg";
    // This guard overrides the fixture's unset value and is destroyed first, so the fixture's
    // guard still restores the original.
    EnvGuard xdg("XDG_DATA_HOME", dataHome.c_str());
    EXPECT_EQ(_files->getWritablePath(), dataHome + "/lanternfall/");
    EXPECT_TRUE(_files->isDirectoryExist(dataHome + "/lanternfall"));

    // A second guard in the same scope replaces the value. The next check shows the writable path
    // is worked out again on each call rather than kept from the first.
    EnvGuard relative("XDG_DATA_HOME", "relative/xdg");
    EXPECT_EQ(_files->getWritablePath(), _root.path() + ".local/share/lanternfall/")
        << "a relative XDG_DATA_HOME is invalid and must be ignored";
}

TEST_F(WritablePathTest, EnvironmentOverrideAndSetterTakePrecedence)
{
    // The nested folder does not exist yet, so creating it means creating its missing parent too.
    const std::string fromEnv = _root.path() + "env/deep";
    EnvGuard env("LANTERNFALL_WRITABLE_PATH", fromEnv.c_str());
    EnvGuard xdg("XDG_DATA_HOME", (_root.path() + "xdg").c_str());
    EXPECT_EQ(_files->getWritablePath(), fromEnv + "/") << "LANTERNFALL_WRITABLE_PATH wins over XDG_DATA_HOME";
    EXPECT_TRUE(_files->isDirectoryExist(fromEnv));

    const std::string set = _root.path() + "set/here/";
    // The setter is checked while the environment override is still set, showing it wins over the
    // environment.
    _files->setWritablePath(set);
    EXPECT_EQ(_files->getWritablePath(), set) << "setWritablePath wins over the environment";
    EXPECT_TRUE(_files->isDirectoryExist(set));

    // Given without a trailing slash, the path comes back with one added.
    _files->setWritablePath(_root.path() + "noslash");
    EXPECT_EQ(_files->getWritablePath(), _root.path() + "noslash/") << "the writable path always ends in /";
}

}  // namespace
