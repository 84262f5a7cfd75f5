/*
 * Converts between Lua stack values and engine value types, and defines the two type-name maps
 * that class registration fills. The luaval_to_* readers check a value's Lua type and return false
 * with the output untouched on a mismatch. Otherwise they fill the output from a number, a string
 * or table fields. Each *_to_luaval writer leaves one new table on top of the stack, or nothing
 * for a null state.
 */
#include "LuaBasicConversions.h"

#include <climits>
#include <cmath>

std::unordered_map<std::string, std::string> g_luaType;
std::unordered_map<std::string, std::string> g_typeCast;

namespace {

// tolua++ and the helpers below push values while reading: relative indices would shift.
int absoluteIndex(lua_State* L, int lo)
{
    // Only stack-relative negative indices are rebased; positive indices and pseudo-indices at or
    // below LUA_REGISTRYINDEX pass through. With 5 values on the stack, -1 becomes 5 + -1 + 1 = 5.
    return (lo < 0 && lo > LUA_REGISTRYINDEX) ? lua_gettop(L) + lo + 1 : lo;
}

double fieldNumber(lua_State* L, int table, const char* name)
{
    lua_getfield(L, table, name);
    // A missing or non-numeric field reads as 0. The pop leaves the stack as it was, so several
    // fields can be read in a row.
    const double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    return value;
}

// Sets a number field of the new table on top: a raw set under a key whose length is
// known, as these tables are made on hot paths (a bone's position every frame).
template <size_t N>
void setNumberField(lua_State* L, const char (&key)[N], double value)
{
    // N counts the terminating NUL, so "x" has N = 2 and pushes one byte. At -3 sits the table,
    // under the key and the value.
    lua_pushlstring(L, key, N - 1);
    lua_pushnumber(L, value);
    lua_rawset(L, -3);
}

unsigned char clampByte(double value)
{
    if (!(value > 0.0))  // NaN too
        return 0;
    if (value >= 255.0)
        return 255;
    // Zero and negatives give 0; values between 0 and 255 truncate, so 12.9 gives 12.
    return static_cast<unsigned char>(value);
}

}  // namespace

bool luaval_to_boolean(lua_State* L, int lo, bool* outValue, const char*)
{
    if (L == nullptr || outValue == nullptr)
        return false;
    const int type = lua_type(L, lo);
    // nil passes as false, as in Lua's own truthiness; every other type is rejected.
    if (type != LUA_TBOOLEAN && type != LUA_TNIL)
        return false;
    *outValue = lua_toboolean(L, lo) != 0;
    return true;
}

bool luaval_to_number(lua_State* L, int lo, double* outValue, const char*)
{
    if (L == nullptr || outValue == nullptr || !lua_isnumber(L, lo))
        return false;
    *outValue = lua_tonumber(L, lo);
    return true;
}

bool luaval_to_int32(lua_State* L, int lo, int* outValue, const char* funcName)
{
    double value = 0.0;
    if (outValue == nullptr || !luaval_to_number(L, lo, &value, funcName))
        return false;
    // NaN reads as 0, since casting it would be undefined. The bounds clamp, so 3e9 gives INT_MAX,
    // and -1.5 truncates toward zero to -1.
    if (std::isnan(value))
        value = 0.0;
    if (value <= static_cast<double>(INT_MIN))
        *outValue = INT_MIN;
    else if (value >= static_cast<double>(INT_MAX))
        *outValue = INT_MAX;
    else
        *outValue = static_cast<int>(value);
    return true;
}

bool luaval_to_std_string(lua_State* L, int lo, std::string* outValue, const char*)
{
    if (L == nullptr || outValue == nullptr)
        return false;
    const int type = lua_type(L, lo);
    // lua_tolstring converts a number in place on the stack to its string form.
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return false;
    size_t len = 0;
    const char* s = lua_tolstring(L, lo, &len);
    outValue->assign(s, len);
    return true;
}

bool luaval_to_vec2(lua_State* L, int lo, cocos2d::Vec2* outValue, const char*)
{
    if (L == nullptr || outValue == nullptr || !lua_istable(L, lo))
        return false;
    lo = absoluteIndex(L, lo);
    outValue->x = static_cast<float>(fieldNumber(L, lo, "x"));
    outValue->y = static_cast<float>(fieldNumber(L, lo, "y"));
    return true;
}

bool luaval_to_color3b(lua_State* L, int lo, cocos2d::Color3B* outValue, const char*)
{
    if (L == nullptr || outValue == nullptr || !lua_istable(L, lo))
        return false;
    lo = absoluteIndex(L, lo);
    outValue->r = clampByte(fieldNumber(L, lo, "r"));
    outValue->g = clampByte(fieldNumber(L, lo, "g"));
    outValue->b = clampByte(fieldNumber(L, lo, "b"));
    return true;
}

void vec2_to_luaval(lua_State* L, const cocos2d::Vec2& vec2)
{
    if (L == nullptr)
        return;
    lua_createtable(L, 0, 2);
    setNumberField(L, "x", vec2.x);
    setNumberField(L, "y", vec2.y);
}

void color3b_to_luaval(lua_State* L, const cocos2d::Color3B& color)
{
    if (L == nullptr)
        return;
    lua_createtable(L, 0, 3);
    setNumberField(L, "r", color.r);
    setNumberField(L, "g", color.g);
    setNumberField(L, "b", color.b);
}

void size_to_luaval(lua_State* L, const cocos2d::Size& size)
{
    if (L == nullptr)
        return;
    lua_createtable(L, 0, 2);
    setNumberField(L, "width", size.width);
    setNumberField(L, "height", size.height);
}

void ccvector_std_string_to_luaval(lua_State* L, const std::vector<std::string>& strings)
{
    if (L == nullptr)
        return;
    lua_createtable(L, static_cast<int>(strings.size()), 0);
    int index = 1;
    for (const std::string& s : strings) {
        lua_pushlstring(L, s.data(), s.size());
        lua_rawseti(L, -2, index++);
    }
}
