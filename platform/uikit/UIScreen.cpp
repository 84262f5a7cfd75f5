/*
 * One shared main screen whose bounds come from a provider first.
 */
#include "UIScreen.h"

UIScreen* UIScreen::mainScreen()
{
    static UIScreen screen;
    return &screen;
}

CGRect UIScreen::bounds() const
{
    return _provider ? _provider() : _bounds;
}
