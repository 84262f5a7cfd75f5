/*
 * Defines the zero size and rectangle, and a point test that counts points on the edges as inside.
 */
#include "math/CCGeometry.h"

NS_CC_BEGIN

const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

bool Rect::containsPoint(const Vec2& p) const
{
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

NS_CC_END
