// The script loader: search paths, ".luac" before ".lua", folders and unreadable
// files, enciphered chunks (also one enciphered by another implementation),
// damaged and foreign ciphertexts, and errors with their traceback in the log.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "LuaTestSupport.h"
#include "platform/CCFileUtils.h"
#include "xxtea.h"

namespace {

// The same key and sign that enableKey installs, so encipher's output is read by the loader once
// enableKey has run.
const std::string KEY = "k3yTst";
const std::string SIGN = "XXTEA";

// Returns the sign followed by the ciphertext of `plain` under `key`; a failed encryption is
// recorded as a test failure, and the sign plus whatever `out` holds is still returned.
std::string encipher(const std::string& plain, const std::string& key = KEY, const std::string& sign = SIGN)
{
    std::vector<unsigned char> out;
    EXPECT_TRUE(xxtea::encrypt(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                               reinterpret_cast<const unsigned char*>(key.data()), key.size(), &out));
    return sign + std::string(out.begin(), out.end());
}

class ScriptLoader : public luatest::LuaTest {
protected:
    // 6 and 5 are the lengths of KEY and SIGN.
    void enableKey() { stack()->setXXTEAKeyAndSign(KEY.data(), 6, SIGN.data(), 5); }
    // Returns the engine's status for the file; the tests treat 0 as a load and run without error.
    int runFile(const char* name) { return cocos2d::LuaEngine::getInstance()->executeScriptFile(name); }
};

TEST_F(ScriptLoader, CompiledScriptsComeBeforeSources)
{
    writeFile(resourceRoot + "src/mod.lua", "loadedFrom = 'lua'");
    writeFile(resourceRoot + "src/mod.luac", "loadedFrom = 'luac'");
    writeFile(resourceRoot + "src/only.lua", "onlyLoaded = true");
    EXPECT_EQ(runFile("src/mod.lua"), 0);
    // run returns an empty string when the chunk runs without error.
    EXPECT_EQ(eval("loadedFrom"), "luac") << "a path given with .lua must try the .luac sibling first";
    EXPECT_EQ(run("require 'src.only'"), "");
    EXPECT_EQ(eval("onlyLoaded"), "true") << "without a .luac the .lua must load";
}

TEST_F(ScriptLoader, ModuleNamesWithDotsAndSearchPaths)
{
    writeFile(resourceRoot + "src/game/scene.lua", "return { name = 'scene' }");
    writeFile(tempDir + "extra/src/patch.lua", "return 'patched'");
    EXPECT_EQ(eval("require('src.game.scene').name"), "scene") << "dots in module names map to /";
    // A failed chunk gives run's text starting with "error:".
    EXPECT_EQ(run("require 'src.patch'").find("error:"), 0u) << "a file outside the search paths is not found";
    cocos2d::FileUtils::getInstance()->addSearchPath(tempDir + "extra");
    EXPECT_EQ(eval("require('src.patch')"), "patched") << "files are found along the search paths";
}

TEST_F(ScriptLoader, AFolderBearingAScriptsNameIsPassedOver)
{
    // A directory named like the compiled script, beside the real .lua file.
    std::filesystem::create_directories(resourceRoot + "src/shadowed.luac");
    writeFile(resourceRoot + "src/shadowed.lua", "loadedFrom = 'lua behind a .luac folder'");
    EXPECT_EQ(runFile("src/shadowed.lua"), 0) << logged.text();
    EXPECT_EQ(eval("loadedFrom"), "lua behind a .luac folder");

    // Along the search paths: a .luac folder in the first, the .luac file in the second,
    // and a .lua file in the first that must not be taken before it.
    const std::string extra = tempDir + "extra/";
    // The second argument puts `extra` ahead of the resource root in the search order.
    cocos2d::FileUtils::getInstance()->addSearchPath(extra, true);
    std::filesystem::create_directories(extra + "src/layered.luac");
    writeFile(extra + "src/layered.lua", "loadedFrom = 'lua of the first search path'");
    writeFile(resourceRoot + "src/layered.luac", "loadedFrom = 'luac of the second search path'");
    EXPECT_EQ(runFile("src/layered.lua"), 0) << logged.text();
    // .luac is looked for along every search path before any .lua, so the .luac of the second path
    // wins over the .lua of the first.
    EXPECT_EQ(eval("loadedFrom"), "luac of the second search path");

    logged.clear();
    std::filesystem::create_directories(resourceRoot + "src/folders.luac");
    std::filesystem::create_directories(resourceRoot + "src/folders.lua");
    EXPECT_NE(runFile("src/folders.lua"), 0) << "folders alone are no script";
    // Both names exist only as folders, so the log lists each as not found.
    EXPECT_TRUE(logged.contains("no file 'src/folders.luac'") && logged.contains("no file 'src/folders.lua'"))
        << "a script found only as folders is missing:\n"
        << logged.text();
}

TEST_F(ScriptLoader, AScriptThatIsFoundButCannotBeReadIsALoadErrorNamingIt)
{
    // Sparse files over the read limit: they take no disk space.
    const long long overTheLimit = 257LL * 1024 * 1024;
    writeFile(resourceRoot + "src/huge.lua", "");
    // truncate grows the empty file to the size without writing data.
    ASSERT_EQ(truncate((resourceRoot + "src/huge.lua").c_str(), overTheLimit), 0);
    // Found first, so the readable .lua behind it must not be taken in its place.
    writeFile(resourceRoot + "src/hugec.luac", "");
    ASSERT_EQ(truncate((resourceRoot + "src/hugec.luac").c_str(), overTheLimit), 0);
    writeFile(resourceRoot + "src/hugec.lua", "ranInstead = true");
    std::vector<std::pair<std::string, std::string>> cases = {{"src.huge", "src/huge.lua"},
                                                              {"src.hugec", "src/hugec.luac"}};
    // A read that fails with an I/O error, whoever reads it.
    struct stat st;
    // Added only where the path stats as a regular file; elsewhere this case is skipped.
    if (stat("/proc/self/mem", &st) == 0 && S_ISREG(st.st_mode)) {
        ASSERT_EQ(symlink("/proc/self/mem", (resourceRoot + "src/ioerror.lua").c_str()), 0);
        cases.push_back({"src.ioerror", "src/ioerror.lua"});
    }
    // Root can read a file with mode 0, so the unreadable-permissions case runs only for other
    // users.
    if (geteuid() != 0) {
        writeFile(resourceRoot + "src/secret.lua", "ranInstead = true");
        chmod((resourceRoot + "src/secret.lua").c_str(), 0);
        cases.push_back({"src.secret", "src/secret.lua"});
    }

    for (const auto& c : cases) {
        logged.clear();
        const std::string& file = c.second;
        EXPECT_NE(runFile(file.c_str()), 0) << file << ": an unread script must not load as an empty one";
        const std::string log = logged.text();
        EXPECT_NE(log.find("[LUA ERROR] " + file + ": error loading module '" + file + "' from file '" + file +
                           "':\n\tcannot read " + file),
                  std::string::npos)
            << "the error names the file, as a syntax error does:\n"
            << log;
        EXPECT_NE(log.find("stack traceback:"), std::string::npos) << "the traceback must be logged:\n" << log;

        // Through require the same file must raise the read error and leave package.loaded unset,
        // so a later require does not treat it as loaded.
        const std::string required = run("require '" + c.first + "'");
        EXPECT_EQ(required.find("error: "), 0u) << "require must raise an error, not return true: " << required;
        EXPECT_NE(required.find("cannot read " + file), std::string::npos) << required;
        EXPECT_EQ(eval("package.loaded['" + c.first + "']"), "nil") << file;
    }
    // Both hugec.lua and secret.lua set ranInstead, so nil shows neither ran in place of the
    // unread file.
    EXPECT_EQ(eval("ranInstead"), "nil") << "a script found first and not read must not give way to another";
    EXPECT_NE(run("require 'src.huge'").find("cannot read src/huge.lua: it is over the read limit"), std::string::npos)
        << "the error tells that the file is too large";
}

TEST_F(ScriptLoader, AScriptEncipheredElsewhereRunsWithTheGamesKeyAndSign)
{
    // The fixture is the sign "XXTEA" followed by this script (231 bytes) enciphered under
    // the key "mQ4vTz" by the JavaScript XXTEA packages xxtea-node 1.1.5 and xxtea 0.2.3
    // from npm, which agree on it byte for byte; nothing of this engine made it:
    //   -- Enciphered with the game's key and sign by an XXTEA implementation other than the engine's.
    //   independent = { ran = true, text = "Lanternfall \226\152\133", sum = 0 }
    //   for i = 1, 10 do
    //       independent.sum = independent.sum + i
    //   end
    const std::string file = readFile(COCOS2D_FIXTURES_DIR "/independently_enciphered.luac");
    // 241 bytes: the 5-byte sign, the 231-byte script padded to 58 words (232 bytes), and a 4-byte
    // length word.
    ASSERT_EQ(file.size(), 241u) << "the fixture is missing or changed: the sign, 58 words of script, the length";
    writeFile(resourceRoot + "src/main.luac", file);
    // Key and sign come from the build's macros, the same ones the encipher tool test uses for its
    // default output.
    stack()->setXXTEAKeyAndSign(LANTERNFALL_SCRIPT_KEY, static_cast<int>(std::strlen(LANTERNFALL_SCRIPT_KEY)),
                                LANTERNFALL_SCRIPT_SIGN, static_cast<int>(std::strlen(LANTERNFALL_SCRIPT_SIGN)));
    EXPECT_EQ(runFile("src/main.lua"), 0) << "the game's key and sign must read it:\n" << logged.text();
    EXPECT_EQ(eval("independent.sum"), "55");
    EXPECT_EQ(eval("independent.text"), "Lanternfall \xe2\x98\x85");
}

TEST_F(ScriptLoader, EncipheredAndPlainChunksBothRun)
{
    enableKey();
    const std::string source = "enciphered = 'yes' .. string.rep('x', 3)";
    writeFile(resourceRoot + "src/secret.lua", encipher(source));
    writeFile(resourceRoot + "src/plain.lua", "plain = 'yes'");
    EXPECT_EQ(runFile("src/secret.lua"), 0) << logged.text();
    EXPECT_EQ(eval("enciphered"), "yesxxx") << "a chunk that starts with the sign must be deciphered";
    EXPECT_EQ(runFile("src/plain.lua"), 0);
    EXPECT_EQ(eval("plain"), "yes") << "a chunk without the sign must load unchanged";
}

TEST_F(ScriptLoader, CompiledBytecodeLoadsOnlyEnciphered)
{
    enableKey();
    lua_settop(L, 0);
    // string.dump gives the bytecode of a function that increments bytecodeRuns each time it runs,
    // so the count shows how many loads ran.
    ASSERT_EQ(luaL_dostring(L, "return string.dump(function() bytecodeRuns = (bytecodeRuns or 0) + 1 end)"), 0);
    size_t len = 0;
    const char* dumped = lua_tolstring(L, -1, &len);
    const std::string bytecode(dumped, len);
    lua_settop(L, 0);
    writeFile(resourceRoot + "src/compiled.luac", bytecode);
    writeFile(resourceRoot + "src/sealed.luac", encipher(bytecode));
    EXPECT_EQ(runFile("src/sealed.lua"), 0) << logged.text();
    EXPECT_EQ(eval("bytecodeRuns"), "1") << "bytecode made with the key must load after deciphering";

    // With deciphering on, bytecode without the sign is refused, and the count staying at 1 shows
    // it did not run.
    EXPECT_NE(runFile("src/compiled.lua"), 0) << "a plain precompiled file must be refused";
    EXPECT_EQ(eval("bytecodeRuns"), "1") << "a plain precompiled file ran";
    EXPECT_NE(logged.text().find("src/compiled.luac"), std::string::npos) << "the refusal must name the file:\n"
                                                                          << logged.text();
}

TEST_F(ScriptLoader, EveryLengthRoundTrips)
{
    enableKey();
    // Each script is n + 9 bytes (n = 0 gives 9), so the 40 lengths cover every remainder modulo 4
    // many times over.
    for (int n = 0; n < 40; ++n) {
        const std::string value(static_cast<size_t>(n), 'a');
        const std::string name = "src/len" + std::to_string(n);
        writeFile(resourceRoot + name + ".lua", encipher("return '" + value + "'"));
        EXPECT_EQ(eval("#require('" + name + "')"), std::to_string(n)) << "a script of " << n + 9 << " bytes";
    }
}

TEST_F(ScriptLoader, SignWithoutKeyIsPlainText)
{
    // No key is set here, so the signed file is read as Lua source and fails to parse.
    writeFile(resourceRoot + "src/secret.lua", encipher("x = 1"));
    EXPECT_NE(runFile("src/secret.lua"), 0) << "without a key the ciphertext is not Lua";
    EXPECT_TRUE(logged.contains("src/secret.lua")) << "the error must name the file:\n" << logged.text();
}

TEST_F(ScriptLoader, KeyAndSignEnableDecipheringOnlyWhenAllAreGiven)
{
    struct Case {
        const char* key;
        int keyLen;
        const char* sign;
        int signLen;
        bool enabled;
    };
    // Each case starts from an enabled key, so a call with a null or non-positive part must turn
    // deciphering off rather than keep the earlier key.
    const Case cases[] = {
        {"k3yTst", 6, "XXTEA", 5, true},  {nullptr, 6, "XXTEA", 5, false},  {"k3yTst", 0, "XXTEA", 5, false},
        {"k3yTst", 6, nullptr, 5, false}, {"k3yTst", 6, "XXTEA", 0, false}, {"k3yTst", -1, "XXTEA", 5, false},
    };
    for (const Case& c : cases) {
        enableKey();
        stack()->setXXTEAKeyAndSign(c.key, c.keyLen, c.sign, c.signLen);
        EXPECT_EQ(stack()->isXXTEAEnabled(), c.enabled) << "key " << (c.key ? c.key : "null") << "/" << c.keyLen
                                                        << ", sign " << (c.sign ? c.sign : "null") << "/" << c.signLen;
    }
    // The stack keeps its own copies.
    char key[] = "k3yTst";
    char sign[] = "XXTEA";
    stack()->setXXTEAKeyAndSign(key, 6, sign, 5);
    std::memset(key, 'z', 6);
    std::memset(sign, 'z', 5);
    // Enciphered under KEY, so it loads only if the stack kept the values from before the buffers
    // were overwritten.
    writeFile(resourceRoot + "src/copy.lua", encipher("copied = true"));
    EXPECT_EQ(runFile("src/copy.lua"), 0) << logged.text();
    EXPECT_EQ(eval("copied"), "true") << "changing the caller's buffers must not change the key";
}

TEST_F(ScriptLoader, DamagedOrForeignCiphertextIsALoadErrorNamingTheFile)
{
    enableKey();
    // 40 bytes of comment keep the ciphertext long enough that each cut below still leaves data
    // after the sign.
    const std::string good = encipher("damaged = true -- " + std::string(40, 'p'));
    std::vector<std::pair<std::string, std::string>> cases;
    cases.push_back({"wrongkey", encipher("damaged = true", "otherK")});
    // Cuts of 1, 3 and 13 break the 4-byte word alignment; 4 and 8 remove whole words.
    for (size_t cut : {1u, 3u, 4u, 8u, 13u})
        cases.push_back({"cut" + std::to_string(cut), good.substr(0, good.size() - cut)});
    // Nothing after the sign, then a single 4-byte word after it.
    cases.push_back({"signonly", SIGN});
    cases.push_back({"oneword", SIGN + "abcd"});
    {
        // A ciphertext whose length word claims more bytes than it holds.
        std::string plain = "damaged = true  ";
        // The 16-byte text fills 4 words, plus one more for the length: 5 words in all.
        std::vector<uint32_t> words(plain.size() / 4 + 1, 0);
        std::memcpy(words.data(), plain.data(), plain.size());
        // The length word claims 80 bytes while the words hold only 16.
        words.back() = static_cast<uint32_t>(plain.size() + 64);
        // KEY's 6 bytes, zero-padded to 16 as four 32-bit words.
        uint32_t k[4] = {0, 0, 0, 0};
        std::memcpy(k, KEY.data(), KEY.size());
        // Enciphers the words in place, so they are written out below already enciphered.
        xxtea::encryptWords(words.data(), words.size(), k);
        cases.push_back(
            {"badlength", SIGN + std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4)});
    }
    for (const auto& c : cases) {
        logged.clear();
        const std::string name = "src/" + c.first + ".lua";
        writeFile(resourceRoot + name, c.second);
        EXPECT_NE(runFile(name.c_str()), 0) << c.first << " must fail to load";
        EXPECT_EQ(eval("damaged"), "nil") << c.first << " must not run";
        EXPECT_TRUE(logged.contains(name)) << c.first << ": the log line must name the file:\n" << logged.text();
        // Each failure is logged with the file name, and the key must not appear in any of these
        // lines.
        EXPECT_FALSE(logged.text().find(KEY) != std::string::npos) << "the key must never be logged";
    }
}

TEST_F(ScriptLoader, RuntimeErrorsAreLoggedWithTheirTraceback)
{
    writeFile(resourceRoot + "src/broken.lua",
              "local function inner() error('boom in inner') end\n"
              "local function outer() inner() end\n"
              "outer()\n");
    EXPECT_NE(runFile("src/broken.lua"), 0) << "a script error must give a non-zero status";
    const std::string log = logged.text();
    EXPECT_NE(log.find("[LUA ERROR]"), std::string::npos) << log;
    EXPECT_NE(log.find("src/broken.lua:1: boom in inner"), std::string::npos) << "message with file and line:\n" << log;
    EXPECT_NE(log.find("stack traceback:"), std::string::npos) << "the traceback must be logged:\n" << log;
    EXPECT_NE(log.find("in function 'outer'"), std::string::npos) << log;
}

TEST_F(ScriptLoader, SyntaxErrorsAndMissingFilesAreReported)
{
    writeFile(resourceRoot + "src/syntax.lua", "x = = 1");
    EXPECT_NE(runFile("src/syntax.lua"), 0);
    EXPECT_TRUE(logged.contains("src/syntax.lua")) << logged.text();
    logged.clear();
    EXPECT_NE(runFile("src/missing.lua"), 0);
    // "src/missing.lua" is a prefix of "src/missing.luac", so the trailing quote makes the check
    // need the .lua entry itself.
    EXPECT_TRUE(logged.contains("src/missing.luac") && logged.contains("src/missing.lua'"))
        << "a missing script names the files tried:\n"
        << logged.text();
}

TEST_F(ScriptLoader, FileNamesAreNeverParsedAsCode)
{
    // Were the name spliced into code, the quote would close it and os.exit would run; here the
    // load must just fail.
    EXPECT_NE(runFile("x\" os.exit(3) --"), 0) << "a quote in the name must not end the file name";
    EXPECT_NE(runFile(""), 0) << "an empty name names no script";
}

TEST_F(ScriptLoader, TheEncipherToolMakesFilesTheLoaderReads)
{
    const std::string in = tempDir + "tool-in.lua";
    writeFile(in, "fromTool = 'ok'");
    const std::string outDefault = resourceRoot + "src/tooldefault.lua";
    const std::string outCustom = resourceRoot + "src/toolcustom.lua";
    const std::string tool = ENCIPHER_SCRIPTS_PATH;
    std::filesystem::create_directories(resourceRoot + "src");
    // Each path is wrapped in single quotes for the shell.
    ASSERT_EQ(std::system(("'" + tool + "' '" + in + "' '" + outDefault + "'").c_str()), 0);
    ASSERT_EQ(std::system(("'" + tool + "' --key otherK --sign SIGN1 '" + in + "' '" + outCustom + "'").c_str()), 0);
    // The default output must start with the build's sign, the same one the loader is given below.
    EXPECT_EQ(readFile(outDefault).substr(0, std::strlen(LANTERNFALL_SCRIPT_SIGN)), LANTERNFALL_SCRIPT_SIGN);
    EXPECT_EQ(readFile(outCustom).substr(0, 5), "SIGN1");

    stack()->setXXTEAKeyAndSign(LANTERNFALL_SCRIPT_KEY, static_cast<int>(std::strlen(LANTERNFALL_SCRIPT_KEY)),
                                LANTERNFALL_SCRIPT_SIGN, static_cast<int>(std::strlen(LANTERNFALL_SCRIPT_SIGN)));
    EXPECT_EQ(runFile("src/tooldefault.lua"), 0) << "the tool's default key and sign are the build's:\n"
                                                 << logged.text();
    EXPECT_EQ(eval("fromTool"), "ok");

    // Clears the global so the next check sees only what the second file sets.
    EXPECT_EQ(run("fromTool = nil"), "");
    stack()->setXXTEAKeyAndSign("otherK", 6, "SIGN1", 5);
    EXPECT_EQ(runFile("src/toolcustom.lua"), 0) << "--key and --sign must override the build's:\n" << logged.text();
    EXPECT_EQ(eval("fromTool"), "ok");

    // A single argument is a bad command line; the tool's output is discarded.
    EXPECT_NE(std::system(("'" + tool + "' only-one-argument >/dev/null 2>&1").c_str()), 0)
        << "a wrong command line must fail";
}

// The tool run with `args`: its exit status and the first line it wrote (stdout and stderr together).
std::pair<int, std::string> runEncipherTool(const std::vector<std::string>& args)
{
    // Each argument is single-quoted so the shell passes it as one word.
    std::string command = "'" + std::string(ENCIPHER_SCRIPTS_PATH) + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    // stderr is merged into the pipe so usage errors are captured with the normal output.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return {-1, ""};
    std::string output;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = pclose(pipe);
    // Exit code only for a normal exit, else -1; only the text up to the first newline is
    // returned.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output.substr(0, output.find('\n'))};
}

TEST_F(ScriptLoader, TheEncipherToolTakesOptionsAnywhereAndRefusesAMistakenCommandLine)
{
    const std::string in = tempDir + "tool-in.lua";
    const std::string out = tempDir + "tool-out.luac";
    writeFile(in, "fromTool = 'ok'");
    const std::string usage = "usage: encipher_scripts [--key KEY --sign SIGN] IN OUT";
    const std::string empty = "encipher_scripts: the key and the sign must not be empty";
    // Each mistaken command line and the first line the tool must print for it; all must exit with
    // status 2.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } mistakes[] = {
        {{}, usage},
        {{in}, usage},
        {{in, out, out}, usage},
        {{in, out, "--key"}, "encipher_scripts: --key needs a value"},
        {{"--sign"}, "encipher_scripts: --sign needs a value"},
        {{"--bogus", in, out}, "encipher_scripts: unknown option --bogus"},
        {{"--key=K", "--sign=S", "--verbose", in, out}, "encipher_scripts: unknown option --verbose"},
        {{"-k", "K", in, out}, "encipher_scripts: unknown option -k"},
        {{"--key=", in, out}, empty},
        {{"--sign", "", in, out}, empty},
    };
    for (const auto& mistake : mistakes) {
        std::string shown;
        for (const std::string& arg : mistake.args)
            shown += " [" + arg + "]";
        const auto [status, says] = runEncipherTool(mistake.args);
        EXPECT_EQ(status, 2) << shown << " must be a usage error";
        EXPECT_EQ(says, mistake.says) << shown;
        // `out` is shared by every case, so none of them may create it.
        EXPECT_FALSE(std::filesystem::exists(out)) << shown << ": nothing may be written";
    }

    // Options after the files and in their --name=value form; "--" ends the options.
    const std::string dashed = tempDir + "--dashed.lua";
    writeFile(dashed, "fromTool = 'dashed'");
    const struct {
        std::vector<std::string> args;
        const char* source;
    } accepted[] = {
        {{in, "--sign=SIGN1", out, "--key", "otherK"}, "ok"},
        {{"--key", "otherK", "--sign", "SIGN1", "--", dashed, out}, "dashed"},
    };
    stack()->setXXTEAKeyAndSign("otherK", 6, "SIGN1", 5);
    std::filesystem::create_directories(resourceRoot + "src");
    for (const auto& command : accepted) {
        std::string shown;
        for (const std::string& arg : command.args)
            shown += " [" + arg + "]";
        ASSERT_EQ(runEncipherTool(command.args).first, 0) << shown;
        const std::string script = std::string("src/fromtool_") + command.source + ".lua";
        // The shared output is copied into the resource tree under a name per command, so each run
        // loads its own file.
        writeFile(resourceRoot + script, readFile(out));
        EXPECT_EQ(readFile(out).substr(0, 5), "SIGN1") << shown;
        EXPECT_EQ(runFile(script.c_str()), 0) << shown << ":\n" << logged.text();
        EXPECT_EQ(eval("fromTool"), command.source) << shown;
    }
}

}  // namespace
