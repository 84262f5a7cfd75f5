// The streak's polyline-to-strip function: two vertices per point, set off on
// either side by a half width that tapers linearly along the line, with each
// pair put into the side order of the pair before it.
#pragma once

#include "base/ccMacros.h"
#include "math/Vec2.h"

NS_CC_BEGIN

// Builds the pairs of points offset .. offset + nuPoints - 1 into vertices (pair i is
// entries 2i and 2i + 1). The half width is stroke / 2 at index 0 and runs toward
// endHalfWidth, which it would reach one index past the last point. With offset > 0
// the pair of point offset - 1 must already be built. Fewer than two points in all
// (offset + nuPoints < 2) writes nothing. points must hold offset + nuPoints entries
// and vertices twice that.
void ccVertexLineToPolygon(Vec2* points, float endHalfWidth, float stroke, Vec2* vertices, unsigned int offset,
                           unsigned int nuPoints);

NS_CC_END
