#include "math/CCVertex.h"

#include <cmath>

// Every step here is a single-precision operation of its own; the build turns off
// fused multiply-add (-ffp-contract=off), which the results depend on.

NS_CC_BEGIN

bool ccVertexLineIntersect(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Dx, float Dy, float* T)
{
    // A line needs two distinct points.
    if ((Ax == Bx && Ay == By) || (Cx == Dx && Cy == Dy))
        return false;

    // Move A to the origin.
    Bx -= Ax;
    By -= Ay;
    Cx -= Ax;
    Cy -= Ay;
    Dx -= Ax;
    Dy -= Ay;

    const float distAB = std::sqrt(Bx * Bx + By * By);

    // Turn the system so that B lies on the positive x axis.
    const float cosine = Bx / distAB;
    const float sine = By / distAB;
    float newX = Cx * cosine + Cy * sine;
    Cy = Cy * cosine - Cx * sine;
    Cx = newX;
    newX = Dx * cosine + Dy * sine;
    Dy = Dy * cosine - Dx * sine;
    Dx = newX;

    // C-D runs parallel to the x axis: no crossing.
    if (Cy == Dy)
        return false;

    // x where C-D meets the axis, as a fraction of |AB|.
    *T = (Dx + (Cx - Dx) * Dy / (Dy - Cy)) / distAB;
    return true;
}

NS_CC_END
