-- Lanternfall sample: lantern streaks drifting over the night, one for each bend
-- mode of the game's streak node, with and without the stand flag, and one that
-- follows the pointer. It also signs in through the channel platform and sets up
-- a download folder on the resource search path.

local director = cc.Director:getInstance()
local winSize = director:getWinSize()
local scene = cc.Scene:create()

-- Download folder first on the search path, so fetched files override shipped ones.
local downloadDir = createDownloadDir()
print("download folder ready: " .. tostring(downloadDir))
addSearchPath(downloadDir, true)
addSearchPath("res", false)

-- Channel login: the SDK answers through these two globals.
function platformvalidateOK(code, token)
    -- The token is a credential: report only that it came and how long it is.
    print(string.format("login finished: code %s, token of %d bytes", tostring(code), #tostring(token)))
end

function logout()
    print("logged out by the channel platform")
end

PlatformManager:showLogin()

-- Six lanterns: bend modes 0, 1 and 2, each with the stand flag off and on.
local lanterns = {}
local palette = {
    { r = 255, g = 176, b = 64 },
    { r = 255, g = 96, b = 64 },
    { r = 96, g = 200, b = 255 },
    { r = 160, g = 255, b = 128 },
    { r = 224, g = 128, b = 255 },
    { r = 255, g = 240, b = 160 },
}
for i = 0, 5 do
    local mode = i % 3
    local stand = i >= 3
    local streak = cc.MotionStreak:create(0.6, -1, 24, palette[i + 1], "res/streak.png")
    if mode > 0 then
        streak:setPositionX(mode) -- exactly 1 or 2 selects the bend mode
    end
    streak:setStreakStand(stand)
    scene:addChild(streak)
    lanterns[#lanterns + 1] = {
        streak = streak,
        -- Mode 1 lays its trail out to the right, the others to the left.
        cx = winSize.width * (mode == 1 and 0.12 or (mode == 0 and 0.88 or 0.6)),
        cy = winSize.height * (0.14 + 0.145 * i),
        rx = winSize.width * 0.02,
        ry = winSize.height * 0.06,
        speed = 0.035 + 0.01 * i,
        phase = i * 0.9,
    }
    print(string.format("lantern %d: bend mode %d, stand %s", i + 1, mode, tostring(stand)))
end

-- A seventh lantern follows the pointer while a touch is down.
local glview = director.getOpenGLView and director:getOpenGLView()
local pointer
if glview and glview.getLastTouchLocation and glview.isTouchDown then
    pointer = cc.MotionStreak:create(0.4, -1, 32, { r = 255, g = 255, b = 255 }, "res/streak.png")
    scene:addChild(pointer)
else
    print("pointer following is not available in this build")
end

local frame = 0
director:getScheduler():scheduleScriptFunc(function()
    frame = frame + 1
    for _, l in ipairs(lanterns) do
        local t = frame * l.speed + l.phase
        l.streak:setPosition(l.cx + l.rx * math.sin(t), l.cy + l.ry * math.sin(2 * t))
    end
    if pointer and glview:isTouchDown() then
        local p = glview:getLastTouchLocation()
        pointer:setPosition(p.x, p.y)
    end
end, 0, false)

director:runWithScene(scene)
print(string.format("lanternfall sample running at %dx%d", winSize.width, winSize.height))
