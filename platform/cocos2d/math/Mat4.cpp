/*
 * A column-major 4x4 float matrix: entry (row, col) is m[col * 4 + row], so m[12..14] is the
 * translation. Each create function overwrites all of dst from zero or identity. multiply and
 * operator* compose two matrices so that the right-hand one acts on a point first, and
 * transformPoint applies the matrix to a 2D point.
 */
#include "math/Mat4.h"

#include <cmath>
#include <cstring>

NS_CC_BEGIN

namespace {
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

const Mat4 Mat4::IDENTITY;

Mat4::Mat4()
{
    std::memcpy(m, kIdentity, sizeof(m));
}

Mat4::Mat4(const float* columnMajor16)
{
    std::memcpy(m, columnMajor16, sizeof(m));
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                       Mat4* dst)
{
    std::memset(dst->m, 0, sizeof(dst->m));
    // Maps left..right onto -1..1. For example, left 0 and right 2 give m[0] = 1 and m[12] = -1,
    // so x = 0 lands on -1 and x = 2 lands on 1.
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    dst->m[10] = 2.0f / (zNear - zFar);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNear + zFar) / (zNear - zFar);
    dst->m[15] = 1.0f;
}

void Mat4::createTranslation(float x, float y, float z, Mat4* dst)
{
    dst->setIdentity();
    dst->m[12] = x;
    dst->m[13] = y;
    dst->m[14] = z;
}

void Mat4::createScale(float x, float y, float z, Mat4* dst)
{
    dst->setIdentity();
    dst->m[0] = x;
    dst->m[5] = y;
    dst->m[10] = z;
}

void Mat4::createRotationZ(float radians, Mat4* dst)
{
    dst->setIdentity();
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    dst->m[0] = c;
    dst->m[1] = s;
    dst->m[4] = -s;
    dst->m[5] = c;
}

void Mat4::multiply(const Mat4& other)
{
    // The product is built in a temporary because entries of m are still read while later entries
    // are computed.
    float product[16];
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * other.m[col * 4 + k];
            product[col * 4 + row] = sum;
        }
    }
    std::memcpy(m, product, sizeof(m));
}

Mat4 Mat4::operator*(const Mat4& other) const
{
    Mat4 result(*this);
    result.multiply(other);
    return result;
}

bool Mat4::operator==(const Mat4& other) const
{
    for (int i = 0; i < 16; ++i) {
        if (m[i] != other.m[i])
            return false;
    }
    return true;
}

Vec2 Mat4::transformPoint(const Vec2& p) const
{
    // The point is taken with z = 0 and w = 1, and no perspective divide is done.
    return Vec2(m[0] * p.x + m[4] * p.y + m[12], m[1] * p.x + m[5] * p.y + m[13]);
}

void Mat4::setIdentity()
{
    std::memcpy(m, kIdentity, sizeof(m));
}

bool Mat4::isIdentity() const
{
    // Compares bytes, so a -0.0 entry gives false where operator== with IDENTITY would give true.
    return std::memcmp(m, kIdentity, sizeof(m)) == 0;
}

NS_CC_END
