// Start-up settings from config.json: defaults, the view-size rule, kinds that are
// not taken, first-occurrence keys, texts cut at NUL and screen-size presets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LaunchConfig.h"
#include "TestFiles.h"
#include "base/CCConsole.h"

using cocos2d::FileUtils;
using foundation_test::ScratchDir;

// Reads the settings that LaunchConfig keeps but offers no accessor for.
struct LaunchConfigInspector {
    // These read private members directly, so the code compiles only if LaunchConfig grants this
    // struct access to them.
    static const std::vector<ScreenSizePreset>& screenSizes(const LaunchConfig& c) { return c._screenSizes; }
    static int32_t consolePort(const LaunchConfig& c) { return c._consolePort; }
};

namespace {

// Expected value of every setting that expectSettings compares. Width and height together form the
// initial view size.
struct Settings {
    float width;
    float height;
    std::string name;
    bool landscape;
    std::string entry;
    int32_t port;
};

// What each setting must read when config.json is absent, unusable or gives no usable value for
// it.
const Settings kDefaults{1136.0f, 640.0f, "Lanternfall", true, "src/main.lua", 6010};

// Takes s by value and replaces only the view size, so a case can start from another set and
// change the size alone.
Settings with(Settings s, float width, float height)
{
    s.width = width;
    s.height = height;
    return s;
}

class LaunchConfigTest : public ::testing::Test {
protected:
    // FileUtils is recreated with the scratch directory as its resource root, so config.json is
    // only found there. The LaunchConfig instance is destroyed so no settings carry over from an
    // earlier test.
    void SetUp() override
    {
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setDefaultResourceRootPath(_root.path());
        LaunchConfig::destroyInstance();
    }
    void TearDown() override
    {
        LaunchConfig::destroyInstance();
        FileUtils::destroyInstance();
    }

    // A fresh instance that has read `json` as config.json.
    LaunchConfig* readFrom(const std::string& json)
    {
        // The instance is destroyed after the file is written and before getInstance. Each call in
        // a case loop therefore starts from the defaults, not from what the previous case read.
        _root.write("config.json", json);
        LaunchConfig::destroyInstance();
        LaunchConfig* config = LaunchConfig::getInstance();
        config->readConfig();
        return config;
    }

    static void expectSettings(const LaunchConfig& c, const Settings& e, const std::string& what)
    {
        EXPECT_EQ(c.getInitViewSize().width, e.width) << "view width, " << what;
        EXPECT_EQ(c.getInitViewSize().height, e.height) << "view height, " << what;
        EXPECT_EQ(c.getViewName(), e.name) << "view name, " << what;
        EXPECT_EQ(c.isLandscape(), e.landscape) << "landscape flag, " << what;
        EXPECT_EQ(c.getEntryFile(), e.entry) << "entry file, " << what;
        EXPECT_EQ(LaunchConfigInspector::consolePort(c), e.port) << "console port, " << what;
        EXPECT_TRUE(c.isInit()) << "isInit after readConfig, " << what;
    }

    // Resource root for every test. Files written here are what readConfig finds unless another
    // search path is put in front.
    ScratchDir _root;
};

TEST_F(LaunchConfigTest, WithoutAFileEverySettingKeepsItsDefault)
{
    LaunchConfig* config = LaunchConfig::getInstance();
    EXPECT_FALSE(config->isInit()) << "isInit must be false before readConfig";
    // Two calls must return the same pointer, since the instance is a single shared object until
    // destroyInstance.
    EXPECT_EQ(config, LaunchConfig::getInstance()) << "getInstance must return the one instance";
    config->readConfig();
    expectSettings(*config, kDefaults, "no config.json");
    // Without a file, the preset list read from simulator_screen_size stays empty as well.
    EXPECT_TRUE(LaunchConfigInspector::screenSizes(*config).empty());
}

TEST_F(LaunchConfigTest, InitCfgSettings)
{
    struct Case {
        const char* what;
        const char* initCfg;
        Settings expected;
    };
    // The input is 640 × 1136 with isLandscape false, yet the expected size is 1136 × 640: the
    // pair is stored with the larger value as width.
    Settings portrait = with(kDefaults, 1136, 640);
    portrait.landscape = false;
    Settings onlyWidth = kDefaults;
    // Width without height leaves the size at its default, while name, orientation, entry and port
    // from the same object are still taken.
    onlyWidth.name = "Demo";
    onlyWidth.landscape = false;
    onlyWidth.entry = "src/boot.lua";
    onlyWidth.port = 7000;
    Settings emptyEntry = kDefaults;
    emptyEntry.entry = "";
    Settings nulTexts = kDefaults;
    nulTexts.name = "Lan";
    nulTexts.entry = "src/";
    // The JSON repeats width and name. The first values, 1024 and "First", must win over 2048 and
    // "Second".
    Settings firstWins = with(kDefaults, 1024, 768);
    firstWins.name = "First";
    Settings port0 = kDefaults;
    port0.port = 0;
    Settings portMax = kDefaults;
    // 2147483647 is the largest signed 32-bit value. One past it is rejected in the next test.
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
        // Each case body is wrapped as the value of init_cfg, the only top-level key here.
        const LaunchConfig* config = readFrom(std::string(R"({"init_cfg":)") + c.initCfg + "}");
        expectSettings(*config, c.expected, c.what);
    }
}

// Values of a kind the reader does not take leave their setting as it was; none may crash.
TEST_F(LaunchConfigTest, ValuesOfAnotherKindKeepTheirSetting)
{
    // Quoted numbers, negatives, fractions, numbers written as 800.0 or 8e2, values past the
    // 32-bit ranges, and non-numbers. Each is tried as width, as height and as consolePort while
    // the other size value is valid. A single bad size value must therefore keep the whole default
    // pair.
    const char* const badNumbers[] = {
        R"("800")", "-1", "800.5", "800.0", "8e2", "4294967296", "-2147483649", "true", "null", "[800]", "{}",
    };
    for (const char* bad : badNumbers) {
        const std::string what = std::string("value ") + bad;
        expectSettings(*readFrom(std::string(R"({"init_cfg":{"width":)") + bad + R"(,"height":600}})"), kDefaults,
                       "width " + what);
        expectSettings(*readFrom(std::string(R"({"init_cfg":{"width":600,"height":)") + bad + "}}"), kDefaults,
                       "height " + what);
        expectSettings(*readFrom(std::string(R"({"init_cfg":{"consolePort":)") + bad + "}}"), kDefaults,
                       "consolePort " + what);
    }
    // 2147483648 is checked apart from the shared list because, as a width, values up to
    // 4294967295 are accepted. Only the port is held to the signed 32-bit range.
    expectSettings(*readFrom(R"({"init_cfg":{"consolePort":2147483648}})"), kDefaults,
                   "consolePort past 32-bit signed range");

    // Each non-text value is also tried as isLandscape. The value true matches the default
    // orientation there, so for that pairing the result looks the same whether it is taken or not.
    const char* const notTexts[] = {"1", "true", "null", "[]", R"({"a":"b"})"};
    for (const char* bad : notTexts) {
        const std::string what = std::string("value ") + bad;
        expectSettings(*readFrom(std::string(R"({"init_cfg":{"name":)") + bad + "}}"), kDefaults, "name " + what);
        expectSettings(*readFrom(std::string(R"({"init_cfg":{"entry":)") + bad + "}}"), kDefaults, "entry " + what);
        expectSettings(*readFrom(std::string(R"({"init_cfg":{"isLandscape":)") + bad + "}}"), kDefaults,
                       "isLandscape " + what);
    }

    Settings others = kDefaults;
    others.entry = "src/x.lua";
    // The quoted width makes the size pair unusable even though height 2 is valid. The numeric
    // name and the negative port are dropped, and only the entry is taken.
    expectSettings(*readFrom(R"({"init_cfg":{"width":"1","height":2,"name":3,"entry":"src/x.lua","consolePort":-4}})"),
                   others, "a bad value must not stop the other settings");
}

TEST_F(LaunchConfigTest, UnusableFilesGiveTheDefaults)
{
    struct Case {
        const char* what;
        std::string text;
    };
    // Every file below must leave all defaults and an empty preset list without crashing: empty
    // text, syntax errors, non-object top levels, trailing text, a raw NUL, bytes that are not
    // UTF-8, and a million unclosed brackets.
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
        LaunchConfig* config = readFrom(c.text);
        expectSettings(*config, kDefaults, c.what);
        EXPECT_TRUE(LaunchConfigInspector::screenSizes(*config).empty()) << c.what;
    }
}

TEST_F(LaunchConfigTest, ANulByteAnywhereInTheFileMakesItInvalid)
{
    // The text is the whole file: a NUL byte is no JSON, even after a complete object.
    const std::string settings = R"({"init_cfg":{"width":800,"height":600,"name":"X"},)"
                                 R"("simulator_screen_size":[{"title":"t","width":1,"height":2}]})";
    // A one-byte string holding a zero byte. Joining it as a std::string keeps the byte inside the
    // text, which a plain literal would end at.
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
    std::vector<std::string> logLines;
    // Captures every log line written while the cases are read. The sink is reset with an empty
    // function afterwards, and no line may have been logged.
    cocos2d::setLogSink([&logLines](const std::string& line) { logLines.push_back(line); });
    for (const Case& c : cases) {
        LaunchConfig* config = readFrom(c.text);
        expectSettings(*config, kDefaults, c.what);
        EXPECT_TRUE(LaunchConfigInspector::screenSizes(*config).empty()) << c.what;
    }
    cocos2d::setLogSink({});
    // gtest only builds the failure message when the expectation fails, that is when logLines
    // holds a line, so front() is only reached then.
    EXPECT_TRUE(logLines.empty()) << "reading the configuration logs nothing; first line: " << logLines.front();

    // The same text without the NUL is read: the cases above fail only by their NUL.
    Settings read = with(kDefaults, 800.0f, 600.0f);
    read.name = "X";
    // The same object followed by a newline is read in full, one preset included. Trailing
    // whitespace is accepted, and only the NUL made the earlier cases fail.
    LaunchConfig* config = readFrom(settings + "\n");
    expectSettings(*config, read, "the valid object alone");
    EXPECT_EQ(LaunchConfigInspector::screenSizes(*config).size(), 1u) << "the valid object alone";
}

TEST_F(LaunchConfigTest, DeeplyNestedValueBesideSettingsDoesNotCrash)
{
    // 500000 opening and 500000 closing brackets form a valid but very deep value. The reader must
    // get past it and still take the init_cfg that follows.
    const std::string deep = std::string(500000, '[') + std::string(500000, ']');
    const LaunchConfig* config = readFrom(R"({"junk":)" + deep + R"(,"init_cfg":{"width":800,"height":600}})");
    expectSettings(*config, with(kDefaults, 800, 600), "settings beside a deeply nested value");
}

TEST_F(LaunchConfigTest, InitCfgOfAnotherKindIsSkippedButScreenSizesAreRead)
{
    // init_cfg as an array, a string, null and a number. Each is skipped as a whole, but the
    // sibling simulator_screen_size must still be read.
    const char* const initCfgs[] = {R"([{"width":800,"height":600}])", R"("width")", "null", "1"};
    for (const char* initCfg : initCfgs) {
        const LaunchConfig* config = readFrom(std::string(R"({"init_cfg":)") + initCfg +
                                              R"(,"simulator_screen_size":[{"title":"A","width":1,"height":2}]})");
        expectSettings(*config, kDefaults, std::string("init_cfg ") + initCfg);
        const auto& sizes = LaunchConfigInspector::screenSizes(*config);
        ASSERT_EQ(sizes.size(), 1u) << "screen sizes must be read whatever init_cfg is: " << initCfg;
        EXPECT_EQ(sizes[0].title, "A");
    }
}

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
    // Unlike init_cfg, a preset keeps a portrait pair as given and stores negative sizes. An
    // element with a missing key or a value of the wrong kind (text title, integer width up to
    // 2147483647) is dropped whole, while the other elements keep their order.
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
        {"negative sizes are stored as they stand", R"([{"title":"n","width":-1,"height":-2147483648}])",
         {{"n", -1, -2147483648}}},
        {"title ends at an escaped NUL", R"([{"title":"ab\u0000cd","width":1,"height":2}])", {{"ab", 1, 2}}},
        {"first occurrence of a key wins",
         R"([{"title":"one","title":"two","width":1,"height":2,"width":9}])",
         {{"one", 1, 2}}},
        {"empty array", "[]", {}},
        {"not an array", R"({"title":"a","width":1,"height":2})", {}},
    };
    for (const Case& c : cases) {
        // Only simulator_screen_size is given, so all other settings must stay at their defaults,
        // as checked at the end of the loop.
        const LaunchConfig* config = readFrom(std::string(R"({"simulator_screen_size":)") + c.list + "}");
        const auto& sizes = LaunchConfigInspector::screenSizes(*config);
        // ASSERT stops the case on a count mismatch, so the index loop never reads past the end of
        // expected.
        ASSERT_EQ(sizes.size(), c.expected.size()) << "number of presets, " << c.what;
        for (size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_EQ(sizes[i].title, c.expected[i].title) << "preset " << i << " title, " << c.what;
            EXPECT_EQ(sizes[i].width, c.expected[i].width) << "preset " << i << " width, " << c.what;
            EXPECT_EQ(sizes[i].height, c.expected[i].height) << "preset " << i << " height, " << c.what;
        }
        expectSettings(*config, kDefaults, c.what);
    }
}

TEST_F(LaunchConfigTest, ConfigIsFoundAlongTheSearchPaths)
{
    ScratchDir patch;
    _root.write("config.json", R"({"init_cfg":{"name":"Root"}})");
    patch.write("config.json", R"({"init_cfg":{"name":"Patch"}})");
    // The second argument true puts the patch directory in front of the root. Its config.json,
    // naming "Patch", must be the one read.
    FileUtils::getInstance()->addSearchPath(patch.path(), true);
    LaunchConfig* config = LaunchConfig::getInstance();
    config->readConfig();
    EXPECT_EQ(config->getViewName(), "Patch") << "config.json must be looked up along the search paths, front first";
}

}  // namespace
