// The main screen. Its bounds are the size the app's window takes: on this
// platform the shell decides it (from the game's configured view size), since
// a desktop has no fixed phone screen.
#pragma once

#include <functional>

#include "CGGeometry.h"

class UIScreen {
public:
    static UIScreen* mainScreen();

    // The provider's rectangle when one is set, otherwise the fixed bounds.
    CGRect bounds() const;
    void setBounds(CGRect bounds) { _bounds = bounds; }
    // Asked at every bounds() call, so it may read settings that are loaded after start-up.
    // An empty function removes it.
    void setBoundsProvider(std::function<CGRect()> provider) { _provider = std::move(provider); }

private:
    UIScreen() = default;
    CGRect _bounds = CGRectMake(0, 0, 1136, 640);
    std::function<CGRect()> _provider;
};
