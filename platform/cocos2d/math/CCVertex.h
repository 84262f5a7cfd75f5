// Line helpers used by the strip builders.
#pragma once

#include "base/ccMacros.h"

NS_CC_BEGIN

// Where the line C-D crosses the line A-B, as a fraction T of A-B measured from A.
// False when A equals B, when C equals D, or when the lines are parallel.
bool ccVertexLineIntersect(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy, float* T);

NS_CC_END
