// The conversion helpers between Lua values and engine value types.
#include "LuaBasicConversions.h"
#include "LuaTestSupport.h"

namespace {

using luatest::LuaTest;

// Fixture for the conversion tests: `push` leaves one freshly evaluated Lua value on an otherwise
// empty stack, so every read below can use index 1 or -1.
class Conversions : public LuaTest {
protected:
    void push(const char* expression)
    {
        lua_settop(L, 0);
        // Prefixing "return " turns an expression into a chunk whose single result stays on the
        // stack; `push("5")` leaves the number 5 at index 1, and a chunk that fails to run stops
        // the test here.
        ASSERT_EQ(luaL_dostring(L, (std::string("return ") + expression).c_str()), 0) << expression;
    }
};

TEST_F(Conversions, BooleanAcceptsBooleansAndNilOnly)
{
    struct Case {
        const char* value;
        bool ok;
        bool result;
    };
    // Only booleans and nil are accepted, and nil reads as false. Numbers, strings and tables are
    // rejected even when Lua would treat them as true.
    const Case cases[] = {{"true", true, true}, {"false", true, false},  {"nil", true, false}, {"1", false, true},
                          {"0", false, true},   {"'true'", false, true}, {"{}", false, true}};
    for (const Case& c : cases) {
        push(c.value);
        // Starting at true lets the test tell an untouched output apart from the false that nil
        // writes.
        bool out = true;
        EXPECT_EQ(luaval_to_boolean(L, 1, &out), c.ok) << c.value;
        EXPECT_EQ(out, c.result) << c.value << ": a failed read must leave the value alone";
    }
    // With the stack emptied, index 1 is absent rather than nil, and this is rejected even though
    // nil itself is accepted.
    lua_settop(L, 0);
    bool out = true;
    EXPECT_FALSE(luaval_to_boolean(L, 1, &out)) << "an absent value is no boolean";
    EXPECT_TRUE(out);
}

TEST_F(Conversions, PointAndColourTables)
{
    // The table is stored as a global so Lua code run through `eval` and `run` can read it; `eval`
    // joins its results with commas, as in "1.5,-2".
    vec2_to_luaval(L, cocos2d::Vec2(1.5f, -2.0f));
    lua_setglobal(L, "p");
    EXPECT_EQ(eval("p.x, p.y"), "1.5,-2");
    EXPECT_EQ(run("local n = 0 for _ in pairs(p) do n = n + 1 end assert(n == 2)"), "") << "exactly x and y";

    push("{x = 3, y = 'a'}");
    cocos2d::Vec2 v;
    EXPECT_TRUE(luaval_to_vec2(L, -1, &v)) << "a negative index must work too";
    EXPECT_EQ(v, cocos2d::Vec2(3, 0)) << "a field that is no number reads as 0";
    push("5");
    EXPECT_FALSE(luaval_to_vec2(L, 1, &v));

    // In Lua, 0/0 is NaN, so the expected colour (0, 255, 0) comes from -4 clamped up to 0, 1e9
    // clamped down to 255 and NaN mapped to 0.
    push("{r = -4, g = 1e9, b = 0/0}");
    // Every field starts at 1 so the check proves that each one was overwritten.
    cocos2d::Color3B c(1, 1, 1);
    EXPECT_TRUE(luaval_to_color3b(L, 1, &c));
    EXPECT_EQ(c, cocos2d::Color3B(0, 255, 0)) << "colour fields are clamped to 0..255, NaN to 0";
    color3b_to_luaval(L, cocos2d::Color3B(1, 2, 3));
    lua_setglobal(L, "c");
    EXPECT_EQ(eval("c.r, c.g, c.b"), "1,2,3");
}

TEST_F(Conversions, NumbersAndStrings)
{
    // 1e20 lies far above the int32 maximum of 2147483647, which is the value the read must give.
    push("1e20");
    int i = 0;
    EXPECT_TRUE(luaval_to_int32(L, 1, &i));
    EXPECT_EQ(i, 2147483647) << "numbers beyond int are clamped";
    // A numeric string is accepted and read as its number.
    push("'12'");
    EXPECT_TRUE(luaval_to_int32(L, 1, &i));
    EXPECT_EQ(i, 12);
    push("{}");
    EXPECT_FALSE(luaval_to_int32(L, 1, &i));
    std::string s;
    // The C++ escape gives Lua source containing a backslash-zero escape, so the Lua string is
    // three bytes: 'a', NUL, 'b'.
    push("'a\\0b'");
    EXPECT_TRUE(luaval_to_std_string(L, 1, &s));
    EXPECT_EQ(s, std::string("a\0b", 3)) << "strings keep every byte";
    push("nil");
    EXPECT_FALSE(luaval_to_std_string(L, 1, &s));
}

}  // namespace
