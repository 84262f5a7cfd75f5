// Start-up settings from config.json: defaults, the view-size rule, kinds that are
// not taken, first-occurrence keys, texts cut at NUL and screen-size presets.
//
// The program has one LaunchConfig, made on first use and kept to the end, and
// reads it once. So each read here runs in a child process (forked, so that it
// finds the scratch folder and resource root set up here), which makes the one
// instance, reads, and sends back everything the instance then holds. This
// process never makes the instance.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "LaunchConfig.h"
#include "LogCapture.h"
#include "TempDir.h"

using cocos2d::FileUtils;

namespace {

// The console port and the screen-size list are kept without an accessor, as
// nothing in the program reads them. Access is not checked for the names in an
// explicit instantiation, so the test names the two members there and the class
// declares nothing for it.
template <class Member, typename Member::type pointer>
struct NameMember {
    // Explicit instantiation defines this friend, which returns the member pointer given as the
    // template argument; calls find it by argument-dependent lookup through the tag type passed to
    // it.
    friend typename Member::type memberPointer(Member) { return pointer; }
};
// Tag type that declares memberPointer for the console port; the declaration gives calls something
// to find, and the definition comes from the explicit instantiation of NameMember below.
struct ConsolePortMember {
    using type = int32_t LaunchConfig::*;
    friend type memberPointer(ConsolePortMember);
};
struct ScreenSizesMember {
    using type = std::vector<ScreenSizePreset> LaunchConfig::*;
    friend type memberPointer(ScreenSizesMember);
};
// Access rules are not applied to the names in an explicit instantiation, so naming the private
// members here is allowed and defines both memberPointer functions.
template struct NameMember<ConsolePortMember, &LaunchConfig::_consolePort>;
template struct NameMember<ScreenSizesMember, &LaunchConfig::_screenSizes>;

// What the one instance held after a read in a child process, and what the read logged.
struct Read {
    // Recorded through getInstance() before readConfig runs, so a true value here would mean the
    // instance was already read when it was made.
    bool initBefore = false;   // isInit() before readConfig
    bool oneInstance = false;  // getInstance() gave the same object after it
    bool init = false;
    float width = 0;
    float height = 0;
    std::string name;
    bool landscape = false;
    std::string entry;
    int32_t port = 0;
    // Copied from the private screen-size list through its member pointer, as no accessor exposes
    // it.
    std::vector<ScreenSizePreset> screenSizes;
    // Only lines logged between the capture's start and its stop, that is while the instance is
    // made and read.
    std::vector<std::string> log;
};

// A read as bytes on the pipe: values as they lie in memory, texts and lists with
// their length in front.
struct Wire {
    // Copies the object's raw bytes; both ends of the pipe run the same program image after fork,
    // so sizes and byte order agree.
    template <class T>
    void put(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // Length first, then the characters, so a text holding NUL or any other byte comes back whole.
    void put(const std::string& text)
    {
        put(text.size());
        bytes += text;
    }

    // False once the bytes have run out: the child ended before it sent them all.
    template <class T>
    bool take(T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        // Cannot wrap below zero, because at only grows after a successful check and so never
        // passes bytes.size().
        if (bytes.size() - at < sizeof value)
            return false;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
        return true;
    }
    bool take(std::string& text)
    {
        size_t size = 0;
        // A length that claims more than what remains fails here; for example, a length of 100
        // with 10 bytes left gives false instead of reading past the end.
        if (!take(size) || bytes.size() - at < size)
            return false;
        text.assign(bytes, at, size);
        at += size;
        return true;
    }

    // Whole message being written or read.
    std::string bytes;
    // Offset of the next unread byte; only take moves it.
    size_t at = 0;
};

// Field order here must match decode exactly, since the bytes carry no field names.
std::string encode(const Read& r)
{
    Wire wire;
    wire.put(r.initBefore);
    wire.put(r.oneInstance);
    wire.put(r.init);
    wire.put(r.width);
    wire.put(r.height);
    wire.put(r.name);
    wire.put(r.landscape);
    wire.put(r.entry);
    wire.put(r.port);
    // The preset count goes first so that decode knows how many title, width and height triples
    // follow.
    wire.put(r.screenSizes.size());
    for (const ScreenSizePreset& preset : r.screenSizes) {
        wire.put(preset.title);
        wire.put(preset.width);
        wire.put(preset.height);
    }
    wire.put(r.log.size());
    for (const std::string& line : r.log)
        wire.put(line);
    return wire.bytes;
}

// True only when every field was read and no byte is left over; r may be partly filled when it
// returns false.
bool decode(const std::string& bytes, Read& r)
{
    // Aggregate initialisation copies the received bytes and starts at offset zero.
    Wire wire{bytes};
    size_t presets = 0;
    if (!(wire.take(r.initBefore) && wire.take(r.oneInstance) && wire.take(r.init) && wire.take(r.width) &&
          wire.take(r.height) && wire.take(r.name) && wire.take(r.landscape) && wire.take(r.entry) &&
          wire.take(r.port) && wire.take(presets)))
        return false;
    for (size_t i = 0; i < presets; ++i) {
        std::string title;
        int32_t width = 0;
        int32_t height = 0;
        if (!(wire.take(title) && wire.take(width) && wire.take(height)))
            return false;
        r.screenSizes.emplace_back(title, width, height);
    }
    size_t lines = 0;
    if (!wire.take(lines))
        return false;
    // Sizes the list from the sent count, then fills each line in turn; a count larger than the
    // data fails at the first missing line.
    r.log.resize(lines);
    for (std::string& line : r.log) {
        if (!wire.take(line))
            return false;
    }
    // Leftover bytes mean the two sides disagree about the layout, so they do not count as a whole
    // read.
    return wire.at == bytes.size();
}

// In the child: the read, and everything the instance holds after it.
Read readHere()
{
    // The capture starts before getInstance, so messages from making the instance are caught along
    // with those from reading.
    Read r;
    LogCapture log;
    LaunchConfig* config = LaunchConfig::getInstance();
    r.initBefore = config->isInit();
    config->readConfig();
    // Stopped right after the read, so the accessor calls below add nothing to the log.
    log.stop();
    r.log = log.lines();
    r.oneInstance = LaunchConfig::getInstance() == config;
    r.init = config->isInit();
    r.width = config->getInitViewSize().width;
    r.height = config->getInitViewSize().height;
    r.name = config->getViewName();
    r.landscape = config->isLandscape();
    r.entry = config->getEntryFile();
    // Reads the private fields through the pointers defined by the instantiations at the top.
    r.port = config->*memberPointer(ConsolePortMember{});
    r.screenSizes = config->*memberPointer(ScreenSizesMember{});
    return r;
}

// Makes the one instance in a child process, reads config.json with it along the
// resource root and search paths set here, and gives back what it then held.
Read readInChild()
{
    // Pipe from the child, which writes the encoded read, to this process, which decodes it.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        ADD_FAILURE() << "no pipe to a child process: " << std::strerror(errno);
        return {};
    }
    std::fflush(nullptr);  // nothing buffered here is written twice
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "no child process: " << std::strerror(errno);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return {};
    }
    // Child branch: it makes and reads the one instance and never returns into the test.
    if (child == 0) {
        close(pipeEnds[0]);
        const std::string bytes = encode(readHere());
        // A write may send fewer bytes than asked, so the loop goes on from where it stopped; an
        // error or zero gives exit status 3, which the parent reports.
        for (size_t sent = 0; sent < bytes.size();) {
            const ssize_t n = write(pipeEnds[1], bytes.data() + sent, bytes.size() - sent);
            if (n <= 0)
                _exit(3);
            sent += static_cast<size_t>(n);
        }
        close(pipeEnds[1]);
#if defined(__SANITIZE_ADDRESS__)
        // The child leaves without the exit-time leak check, which would also run
        // whatever this process registered to run at its exit.
        if (__lsan_do_recoverable_leak_check() != 0)
            _exit(2);
#endif
        // _exit skips handlers registered with atexit and the destructors of statics, so the
        // instance in the child is never destroyed.
        _exit(0);
    }
    // The parent must close its write end; otherwise read would never see end of file and the loop
    // below would wait forever.
    close(pipeEnds[1]);
    std::string bytes;
    char buffer[4096];
    // Reads until end of file, which comes when the child's write end closes; an interrupted read
    // is retried, and any other error ends the loop with what has arrived.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    // Retried only when a signal interrupts the wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    Read r;
    // A nonzero status comes from the child's own exits (2 after a leak, 3 after a failed write)
    // or from a crash, which is reported with its signal number.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the reading process "
                      << (WIFSIGNALED(status) ? std::string("was killed by signal ") + std::to_string(WTERMSIG(status))
                                              : "ended with status " + std::to_string(WEXITSTATUS(status)));
    } else if (!decode(bytes, r)) {
        ADD_FAILURE() << "the reading process sent " << bytes.size() << " bytes that are not a whole read";
    }
    // After a failure this is a default Read with init false and zero values, so the checks that
    // follow fail too.
    return r;
}

// Expected values of the six settings a read can change.
struct Settings {
    float width;
    float height;
    std::string name;
    bool landscape;
    std::string entry;
    int32_t port;
};

// What a fresh instance holds when there is no usable config.json, as the first test checks.
const Settings kDefaults{1136.0f, 640.0f, "Lanternfall", true, "src/main.lua", 6010};

// Takes s by value and returns a copy with only the view size replaced.
Settings with(Settings s, float width, float height)
{
    s.width = width;
    s.height = height;
    return s;
}

class LaunchConfigTest : public ::testing::Test {
protected:
    // A fresh FileUtils instance drops search paths left by an earlier test; the resource root is
    // set before any fork so that each child inherits it.
    void SetUp() override
    {
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setDefaultResourceRootPath(_root.path());
    }
    void TearDown() override { FileUtils::destroyInstance(); }

    // What a fresh instance holds after reading `json` as config.json.
    Read readFrom(const std::string& json)
    {
        // Each call overwrites config.json in the same folder, so every case in a loop gets a
        // fresh file and a fresh child.
        _root.write("config.json", json);
        return readInChild();
    }

    // Every case, unusable files included, also expects isInit to be true once readConfig has run.
    static void expectSettings(const Read& c, const Settings& e, const std::string& what)
    {
        EXPECT_EQ(c.width, e.width) << "view width, " << what;
        EXPECT_EQ(c.height, e.height) << "view height, " << what;
        EXPECT_EQ(c.name, e.name) << "view name, " << what;
        EXPECT_EQ(c.landscape, e.landscape) << "landscape flag, " << what;
        EXPECT_EQ(c.entry, e.entry) << "entry file, " << what;
        EXPECT_EQ(c.port, e.port) << "console port, " << what;
        EXPECT_TRUE(c.init) << "isInit after readConfig, " << what;
    }

    // Scratch folder for each test, used as the resource root.
    TempDir _root;
};

// With no config.json the child still makes and reads the instance, and every setting stays at
// kDefaults.
TEST_F(LaunchConfigTest, WithoutAFileEverySettingKeepsItsDefault)
{
    const Read config = readInChild();
    EXPECT_FALSE(config.initBefore) << "isInit must be false before readConfig";
    EXPECT_TRUE(config.oneInstance) << "getInstance must return the one instance";
    expectSettings(config, kDefaults, "no config.json");
    EXPECT_TRUE(config.screenSizes.empty());
}

TEST_F(LaunchConfigTest, InitCfgSettings)
{
    struct Case {
        const char* what;
        const char* initCfg;
        Settings expected;
    };
    // The file gives width 640 and height 1136 with isLandscape false, and the expected view is
    // 1136 by 640: the pair comes back swapped.
    Settings portrait = with(kDefaults, 1136, 640);
    portrait.landscape = false;
    // Width 800 given alone leaves 1136 by 640, while name, orientation, entry and port are all
    // taken.
    Settings onlyWidth = kDefaults;
    onlyWidth.name = "Demo";
    onlyWidth.landscape = false;
    onlyWidth.entry = "src/boot.lua";
    onlyWidth.port = 7000;
    Settings emptyEntry = kDefaults;
    emptyEntry.entry = "";
    Settings nulTexts = kDefaults;
    nulTexts.name = "Lan";
    nulTexts.entry = "src/";
    // Width 1024 comes before width 2048 and is the one kept; likewise name "First" beats
    // "Second".
    Settings firstWins = with(kDefaults, 1024, 768);
    firstWins.name = "First";
    Settings port0 = kDefaults;
    port0.port = 0;
    Settings portMax = kDefaults;
    portMax.port = 2147483647;

    const Case cases[] = {
        {"portrait pair is stored exchanged, orientation taken", R"({"width":640,"height":1136,"isLandscape":false})",
         portrait},
        {"square size", R"({"width":800,"height":800})", with(kDefaults, 800, 800)},
        {"zero size has no range test", R"({"width":0,"height":0})", with(kDefaults, 0, 0)},
        {"largest unsigned 32-bit width", R"({"width":4294967295,"height":1})", with(kDefaults, 4294967295.0f, 1)},
        {"width without height keeps the size, the rest is taken",
         R"({"width":800,"name":"Demo","isLandscape":false,"entry":"src/boot.lua","consolePort":7000})", onlyWidth},
        {"height without width keeps the size", R"({"height":800})", kDefaults},
        {"isLandscape as a string is ignored", R"({"isLandscape":"false"})", kDefaults},
        {"isLandscape as a number is ignored", R"({"isLandscape":0})", kDefaults},
        {"name as a number is ignored", R"({"name":42})", kDefaults},
        {"empty entry is taken", R"({"entry":""})", emptyEntry},
        {"texts end at an escaped NUL", R"({"name":"Lan\u0000tern","entry":"src/\u0000main.lua"})", nulTexts},
        {"first occurrence of a key wins", R"({"width":1024,"height":768,"width":2048,"name":"First","name":"Second"})",
         firstWins},
        {"console port zero", R"({"consolePort":0})", port0},
        {"largest 32-bit console port", R"({"consolePort":2147483647})", portMax},
        {"unknown keys and other cases of known ones are ignored", R"({"Width":1,"HEIGHT":2,"extra":[1,2]})",
         kDefaults},
    };
    for (const Case& c : cases) {
        // Each case is the object for the init_cfg key alone, so any key missing from it keeps its
        // default.
        const Read config = readFrom(std::string(R"({"init_cfg":)") + c.initCfg + "}");
        expectSettings(config, c.expected, c.what);
    }
}

// Values of a kind the reader does not take leave their setting as it was; none may crash.
TEST_F(LaunchConfigTest, ValuesOfAnotherKindKeepTheirSetting)
{
    // Each value is tried as width, as height and as consolePort; "4294967296" is one past the
    // largest unsigned 32-bit width, which an earlier case accepts.
    const char* const badNumbers[] = {
        R"("800")", "-1", "800.5", "800.0", "8e2", "4294967296", "-2147483649", "true", "null", "[800]", "{}",
    };
    for (const char* bad : badNumbers) {
        const std::string what = std::string("value ") + bad;
        expectSettings(readFrom(std::string(R"({"init_cfg":{"width":)") + bad + R"(,"height":600}})"), kDefaults,
                       "width " + what);
        expectSettings(readFrom(std::string(R"({"init_cfg":{"width":600,"height":)") + bad + "}}"), kDefaults,
                       "height " + what);
        expectSettings(readFrom(std::string(R"({"init_cfg":{"consolePort":)") + bad + "}}"), kDefaults,
                       "consolePort " + what);
    }
    // Tested apart from the list above because width accepts 2147483648, while consolePort has to
    // stay within the signed 32-bit range.
    expectSettings(readFrom(R"({"init_cfg":{"consolePort":2147483648}})"), kDefaults,
                   "consolePort past 32-bit signed range");

    // Values that are not texts for name and entry, and not booleans for isLandscape.
    const char* const notTexts[] = {"1", "true", "null", "[]", R"({"a":"b"})"};
    for (const char* bad : notTexts) {
        const std::string what = std::string("value ") + bad;
        expectSettings(readFrom(std::string(R"({"init_cfg":{"name":)") + bad + "}}"), kDefaults, "name " + what);
        expectSettings(readFrom(std::string(R"({"init_cfg":{"entry":)") + bad + "}}"), kDefaults, "entry " + what);
        expectSettings(readFrom(std::string(R"({"init_cfg":{"isLandscape":)") + bad + "}}"), kDefaults,
                       "isLandscape " + what);
    }

    // Width "1" is a text and so leaves the size unchanged, name 3 and port -4 are dropped, and
    // only the entry is taken.
    Settings others = kDefaults;
    others.entry = "src/x.lua";
    expectSettings(readFrom(R"({"init_cfg":{"width":"1","height":2,"name":3,"entry":"src/x.lua","consolePort":-4}})"),
                   others, "a bad value must not stop the other settings");
}

TEST_F(LaunchConfigTest, UnusableFilesGiveTheDefaults)
{
    struct Case {
        const char* what;
        std::string text;
    };
    // Each of these must give the defaults without a crash; the last is a million opening brackets
    // with nothing closed.
    const Case cases[] = {
        {"empty file", ""},
        {"syntax error", R"({"init_cfg":{"width":800,"height":600,}})"},
        {"unterminated object", R"({"init_cfg":{"name":"X")"},
        {"top level is an array", R"([{"init_cfg":{"name":"X"}}])"},
        {"top level is a string", R"("init_cfg")"},
        {"top level is a number", "42"},
        {"text after the object", R"({"init_cfg":{"name":"X"}} trailing)"},
        {"raw NUL ends the text early", std::string(R"({"init_cfg":{"name":"X")") + '\0' + "}}"},
        {"not UTF-8 at all", std::string("\xff\xfe\x00\x01", 4)},
        {"deeply nested arrays", std::string(1000000, '[')},
    };
    for (const Case& c : cases) {
        const Read config = readFrom(c.text);
        expectSettings(config, kDefaults, c.what);
        EXPECT_TRUE(config.screenSizes.empty()) << c.what;
    }
}

TEST_F(LaunchConfigTest, ANulByteAnywhereInTheFileMakesItInvalid)
{
    // The text is the whole file: a NUL byte is no JSON, even after a complete object.
    const std::string settings = R"({"init_cfg":{"width":800,"height":600,"name":"X"},)"
                                 R"("simulator_screen_size":[{"title":"t","width":1,"height":2}]})";
    // One NUL byte, added before, inside or after otherwise valid JSON.
    const std::string nul(1, '\0');
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"NUL right after a valid object", settings + nul},
        {"NUL and text after a valid object", settings + nul + "garbage"},
        {"NUL and a second object after a valid object", settings + nul + R"({"init_cfg":{"name":"Y"}})"},
        {"NUL in the whitespace after a valid object", settings + " " + nul + "\n"},
        {"NUL and a newline after a valid object", settings + nul + "\n"},
        {"NUL inside a text", R"({"init_cfg":{"name":"X)" + nul + R"(Y"}})"},
        {"NUL between members", R"({"init_cfg":{"name":"X"},)" + nul + R"("simulator_screen_size":[]})"},
        {"NUL before a valid object", nul + settings},
        {"NUL alone", nul},
    };
    // Besides keeping the defaults, each case must leave the log empty.
    for (const Case& c : cases) {
        const Read config = readFrom(c.text);
        expectSettings(config, kDefaults, c.what);
        EXPECT_TRUE(config.screenSizes.empty()) << c.what;
        EXPECT_TRUE(config.log.empty()) << "reading the configuration logs nothing; " << c.what
                                        << ", first line: " << (config.log.empty() ? "" : config.log.front());
    }

    // The same text without the NUL is read: the cases above fail only by their NUL.
    Settings read = with(kDefaults, 800.0f, 600.0f);
    read.name = "X";
    // Control case: the same settings without a NUL give 800 by 600, name "X" and one preset.
    const Read config = readFrom(settings + "\n");
    expectSettings(config, read, "the valid object alone");
    EXPECT_EQ(config.screenSizes.size(), 1u) << "the valid object alone";
}

TEST_F(LaunchConfigTest, DeeplyNestedValueBesideSettingsDoesNotCrash)
{
    // Half a million opening brackets, then as many closing ones, placed before init_cfg in the
    // same object.
    const std::string deep = std::string(500000, '[') + std::string(500000, ']');
    const Read config = readFrom(R"({"junk":)" + deep + R"(,"init_cfg":{"width":800,"height":600}})");
    expectSettings(config, with(kDefaults, 800, 600), "settings beside a deeply nested value");
}

TEST_F(LaunchConfigTest, InitCfgOfAnotherKindIsSkippedButScreenSizesAreRead)
{
    // An array, a string, null and a number as the init_cfg value; each is passed over while the
    // preset list is still read.
    const char* const initCfgs[] = {R"([{"width":800,"height":600}])", R"("width")", "null", "1"};
    for (const char* initCfg : initCfgs) {
        const Read config = readFrom(std::string(R"({"init_cfg":)") + initCfg +
                                     R"(,"simulator_screen_size":[{"title":"A","width":1,"height":2}]})");
        expectSettings(config, kDefaults, std::string("init_cfg ") + initCfg);
        const auto& sizes = config.screenSizes;
        ASSERT_EQ(sizes.size(), 1u) << "screen sizes must be read whatever init_cfg is: " << initCfg;
        EXPECT_EQ(sizes[0].title, "A");
    }
}

// Unlike init_cfg, presets keep their width and height as given and may be zero or negative.
TEST_F(LaunchConfigTest, ScreenSizePresets)
{
    struct Preset {
        std::string title;
        int32_t width;
        int32_t height;
    };
    struct Case {
        const char* what;
        const char* list;
        std::vector<Preset> expected;
    };
    const Case cases[] = {
        {"element without title is skipped, order kept",
         R"([{"title":"iPhone","width":960,"height":640},{"width":1,"height":2},{"title":"iPad","width":1024,"height":768}])",
         {{"iPhone", 960, 640}, {"iPad", 1024, 768}}},
        {"portrait pair is not exchanged", R"([{"title":"tall","width":640,"height":1136}])", {{"tall", 640, 1136}}},
        {"zero size is kept", R"([{"title":"z","width":0,"height":0}])", {{"z", 0, 0}}},
        {"element lacking width or height is skipped",
         R"([{"title":"a","height":2},{"title":"b","width":1},{"title":"c","width":3,"height":4}])",
         {{"c", 3, 4}}},
        {"elements that are not objects are skipped",
         R"([1,"x",null,[],{"title":"ok","width":5,"height":6}])",
         {{"ok", 5, 6}}},
        {"elements with values of another kind are skipped",
         R"([{"title":7,"width":1,"height":1},{"title":"s","width":"1","height":1},
             {"title":"f","width":1.5,"height":1},
             {"title":"big","width":2147483648,"height":1},{"title":"good","width":2147483647,"height":1}])",
         {{"good", 2147483647, 1}}},
        {"negative sizes are stored as they stand",
         R"([{"title":"n","width":-1,"height":-2147483648}])",
         {{"n", -1, -2147483648}}},
        {"title ends at an escaped NUL", R"([{"title":"ab\u0000cd","width":1,"height":2}])", {{"ab", 1, 2}}},
        {"first occurrence of a key wins",
         R"([{"title":"one","title":"two","width":1,"height":2,"width":9}])",
         {{"one", 1, 2}}},
        {"empty array", "[]", {}},
        {"not an array", R"({"title":"a","width":1,"height":2})", {}},
    };
    // Only simulator_screen_size is present, so the init_cfg settings must stay at kDefaults in
    // every case.
    for (const Case& c : cases) {
        const Read config = readFrom(std::string(R"({"simulator_screen_size":)") + c.list + "}");
        const auto& sizes = config.screenSizes;
        ASSERT_EQ(sizes.size(), c.expected.size()) << "number of presets, " << c.what;
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i].title, c.expected[i].title) << "preset " << i << " title, " << c.what;
            EXPECT_EQ(sizes[i].width, c.expected[i].width) << "preset " << i << " width, " << c.what;
            EXPECT_EQ(sizes[i].height, c.expected[i].height) << "preset " << i << " height, " << c.what;
        }
        expectSettings(config, kDefaults, c.what);
    }
}

TEST_F(LaunchConfigTest, ConfigIsFoundAlongTheSearchPaths)
{
    // A second folder, holding its own config.json, added ahead of the resource root.
    TempDir patch;
    _root.write("config.json", R"({"init_cfg":{"name":"Root"}})");
    patch.write("config.json", R"({"init_cfg":{"name":"Patch"}})");
    // With true as its second argument, addSearchPath puts patch first; the child inherits this
    // through fork, so its copy is found before the one in the root.
    FileUtils::getInstance()->addSearchPath(patch.path(), true);
    EXPECT_EQ(readInChild().name, "Patch") << "config.json must be looked up along the search paths, front first";
}

}  // namespace
