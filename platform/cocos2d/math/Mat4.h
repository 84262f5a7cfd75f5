// A 4x4 single-precision matrix, column-major as OpenGL takes it (m[12..14] is the translation).
#pragma once

#include "math/Vec2.h"

NS_CC_BEGIN

class Mat4 {
public:
    float m[16];

    Mat4();  // identity
    Mat4(const float* columnMajor16);

    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                            Mat4* dst);
    static void createTranslation(float x, float y, float z, Mat4* dst);
    static void createScale(float x, float y, float z, Mat4* dst);
    static void createRotationZ(float radians, Mat4* dst);

    void multiply(const Mat4& other);  // this = this * other
    Mat4 operator*(const Mat4& other) const;
    bool operator==(const Mat4& other) const;
    // Transforms the point (x, y, 0, 1) and returns its x and y.
    Vec2 transformPoint(const Vec2& p) const;
    void setIdentity();
    bool isIdentity() const;

    static const Mat4 IDENTITY;
};

NS_CC_END
