#pragma once
// 4x4 matrix, column-major (m[col * 4 + row]) so Data() uploads straight to OpenGL.
// Vectors are columns: M * v, and A * B applies B first.
//
// Camera conventions: view space is left-handed like the world, X right, Y up, the camera looking
// down +Z. Perspective() and Orthographic() map view z in [zNear, zFar] to NDC z in [-1, 1] and
// x, y to [-1, 1] (OpenGL clip space, default glDepthRange and depth test GL_LESS); Perspective
// puts +z into clip w. LookAt() builds the world -> view matrix for such a camera.

#include "platform/base/assert.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace redline {

struct Matrix4x4 {
    float m[16] = {};  ///< Column-major: element (row, col) is m[col * 4 + row]. Zero by default.

    float& operator()(int row, int col) {
        REDLINE_ASSERT(row >= 0 && row < 4 && col >= 0 && col < 4, "Matrix4x4 index out of range");
        return m[col * 4 + row];
    }
    float operator()(int row, int col) const {
        REDLINE_ASSERT(row >= 0 && row < 4 && col >= 0 && col < 4, "Matrix4x4 index out of range");
        return m[col * 4 + row];
    }
    /// The 16 floats in column-major order, for glUniformMatrix4fv(..., GL_FALSE, ...).
    const float* Data() const { return m; }

    static Matrix4x4 Identity();
    static Matrix4x4 Translate(Vector3 offset);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    /// Translate(position) * Rotate(rotation) * Scale(scale): scales, then rotates, then moves.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);

    /// Perspective projection; fovY is the full vertical field of view in degrees, aspect is
    /// width / height, zNear and zFar are positive distances along +Z.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    /// Orthographic projection of the view box [left, right] x [bottom, top] x [zNear, zFar].
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear,
                                  float zFar);
    /// World -> view matrix of a camera at eye looking at target, its up as close to `up` as
    /// possible (same rules as Quaternion::LookRotation).
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::Up());

    /// The inverse; false (and `result` untouched) if the matrix is singular.
    bool TryInverse(Matrix4x4& result) const;
    /// The inverse, or the all-zero matrix if singular.
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;

    Vector4 GetColumn(int i) const { return {m[i * 4], m[i * 4 + 1], m[i * 4 + 2], m[i * 4 + 3]}; }
    void SetColumn(int i, Vector4 c);
    Vector4 GetRow(int i) const { return {m[i], m[4 + i], m[8 + i], m[12 + i]}; }
    void SetRow(int i, Vector4 r);
    /// The translation column.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    /// Transforms a point with the full matrix and divides by w (no divide when w is 0).
    Vector3 MultiplyPoint(Vector3 p) const;
    /// Transforms a point by the affine part only (no projection).
    Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    /// Transforms a direction by the upper 3x3 part (no translation).
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);
/// Exact comparison.
bool operator==(const Matrix4x4& a, const Matrix4x4& b);

}  // namespace redline
