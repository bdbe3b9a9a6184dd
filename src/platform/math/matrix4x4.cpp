/*
 * Builds transform and camera matrices, inverts them and multiplies them. The factories start from
 * the identity or an all-zero matrix and write only the entries that differ, so the choice of
 * start decides what the untouched entries hold. Entries are reached either as m[col * 4 + row] or
 * through (row, col), and both forms are mixed here. Determinant and TryInverse share one path:
 * ComputeMinors, then DeterminantOf, both in double. Inverse is a wrapper that turns a failed
 * TryInverse into zeros.
 */
#include "platform/math/matrix4x4.h"

#include <algorithm>
#include <cmath>

namespace redline {

Matrix4x4 Matrix4x4::Identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
    Matrix4x4 r = Identity();
    r.m[12] = offset.x;
    r.m[13] = offset.y;
    r.m[14] = offset.z;
    return r;
}

// Expects a unit quaternion, since nothing here normalises it; other lengths give a matrix that is
// not a pure rotation. The columns are the images of Right, Up and Forward: for yaw 90 (y = w =
// 0.7071) r(0, 2) is 1 and r(2, 2) is 0, so Forward lands on Right.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r = Identity();
    r(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    r(0, 1) = 2.0f * (x * y - w * z);
    r(0, 2) = 2.0f * (x * z + w * y);
    r(1, 0) = 2.0f * (x * y + w * z);
    r(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    r(1, 2) = 2.0f * (y * z - w * x);
    r(2, 0) = 2.0f * (x * z - w * y);
    r(2, 1) = 2.0f * (y * z + w * x);
    r(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    r.m[15] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 r = Rotate(rotation);
    // Multiplying the rotation's columns equals Rotate * Scale without a full matrix product.
    // Scaling rows instead would scale after rotating.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

// With zNear 1 and zFar 3 the z row is 2z - 3: z = 1 gives -1 / 1 = -1 and z = 3 gives 3 / 3 = 1
// after the divide by w. Element (3, 3) must stay 0 so that w is exactly z. The planes must differ
// and aspect must not be 0.
Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / (zFar - zNear);
    r(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    r(3, 2) = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float zNear,
                                  float zFar) {
    // Starting from the identity keeps w at 1, so depth stays linear: planes 1 and 3 give z - 2,
    // which is -1 and 1.
    Matrix4x4 r = Identity();
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
    // The view matrix is the inverse of the camera's rigid transform: transposed rotation,
    // then the eye moved to the origin.
    Quaternion rotation = Quaternion::LookRotation(target - eye, up);
    Vector3 axes[3] = {rotation * Vector3::Right(), rotation * Vector3::Up(),
                       rotation * Vector3::Forward()};
    Matrix4x4 r = Identity();
    for (int row = 0; row < 3; ++row) {
        // Each row yields dot(axis, p - eye), the point's coordinate along that camera axis. An
        // eye at (0, 0, -10) facing the origin stores 10 in the z row, so the origin gets view z
        // 10.
        r.SetRow(row, Vector4{axes[row], -Vector3::Dot(axes[row], eye)});
    }
    return r;
}

namespace {

// The 2x2 minors of the top two and bottom two rows, shared by the determinant and inverse.
struct Minors {
    // s belongs to rows 0 and 1, c to rows 2 and 3. Both are indexed by column pair in the order
    // 01, 02, 03, 12, 13, 23.
    double s[6];
    double c[6];
};

Minors ComputeMinors(const Matrix4x4& a) {
    // Widening first makes each product of two floats exact, so rounding starts only at the
    // subtraction.
    auto e = [&a](int r, int c) { return static_cast<double>(a(r, c)); };
    Minors k;
    k.s[0] = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    k.s[1] = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    k.s[2] = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    k.s[3] = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    k.s[4] = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    k.s[5] = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    k.c[5] = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    k.c[4] = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    k.c[3] = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    k.c[2] = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    k.c[1] = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    k.c[0] = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return k;
}

// Laplace expansion over row pairs: s[i] meets c[5 - i], the minor of the two remaining columns.
// The signs depend on the index order in Minors, so reordering one breaks the other.
double DeterminantOf(const Minors& k) {
    return k.s[0] * k.c[5] - k.s[1] * k.c[4] + k.s[2] * k.c[3] + k.s[3] * k.c[2] - k.s[4] * k.c[1] +
           k.s[5] * k.c[0];
}

}  // namespace

float Matrix4x4::Determinant() const {
    return static_cast<float>(DeterminantOf(ComputeMinors(*this)));
}

bool Matrix4x4::TryInverse(Matrix4x4& result) const {
    Minors k = ComputeMinors(*this);
    double det = DeterminantOf(k);
    // Relative test: singular when the determinant is tiny next to the largest it could be for
    // rows (or columns) of these lengths (Hadamard's bound). Measuring against the largest entry
    // instead would call a camera's view matrix singular once the camera is a kilometre out,
    // where the translation dwarfs the rotation.
    double rows = 1.0, columns = 1.0;
    // Both products bound the determinant, and the smaller is the tighter one. For an unrotated
    // view matrix with translation (10000, 10000, 10000) the rows give about 1e12, which would
    // reject its determinant of 1, while the columns give only about 17320.
    for (int i = 0; i < 4; ++i) {
        double row = 0.0, column = 0.0;
        for (int j = 0; j < 4; ++j) {
            row += static_cast<double>((*this)(i, j)) * (*this)(i, j);
            column += static_cast<double>((*this)(j, i)) * (*this)(j, i);
        }
        rows *= std::sqrt(row);
        columns *= std::sqrt(column);
    }
    const double bound = std::min(rows, columns);
    // The comparison includes equality so that a matrix with a zero row, where both sides are 0,
    // is rejected before the division. NaN would pass the comparison, hence the separate finite
    // test.
    if (!std::isfinite(det) || std::fabs(det) <= 1e-12 * bound) return false;
    auto e = [this](int r, int c) { return static_cast<double>((*this)(r, c)); };
    const double* s = k.s;
    const double* c = k.c;
    // The adjugate, meaning cofactors already transposed. The first two columns combine the top
    // rows with c, the last two the bottom rows with s.
    double inv[4][4] = {
        {e(1, 1) * c[5] - e(1, 2) * c[4] + e(1, 3) * c[3],
         -e(0, 1) * c[5] + e(0, 2) * c[4] - e(0, 3) * c[3],
         e(3, 1) * s[5] - e(3, 2) * s[4] + e(3, 3) * s[3],
         -e(2, 1) * s[5] + e(2, 2) * s[4] - e(2, 3) * s[3]},
        {-e(1, 0) * c[5] + e(1, 2) * c[2] - e(1, 3) * c[1],
         e(0, 0) * c[5] - e(0, 2) * c[2] + e(0, 3) * c[1],
         -e(3, 0) * s[5] + e(3, 2) * s[2] - e(3, 3) * s[1],
         e(2, 0) * s[5] - e(2, 2) * s[2] + e(2, 3) * s[1]},
        {e(1, 0) * c[4] - e(1, 1) * c[2] + e(1, 3) * c[0],
         -e(0, 0) * c[4] + e(0, 1) * c[2] - e(0, 3) * c[0],
         e(3, 0) * s[4] - e(3, 1) * s[2] + e(3, 3) * s[0],
         -e(2, 0) * s[4] + e(2, 1) * s[2] - e(2, 3) * s[0]},
        {-e(1, 0) * c[3] + e(1, 1) * c[1] - e(1, 2) * c[0],
         e(0, 0) * c[3] - e(0, 1) * c[1] + e(0, 2) * c[0],
         -e(3, 0) * s[3] + e(3, 1) * s[1] - e(3, 2) * s[0],
         e(2, 0) * s[3] - e(2, 1) * s[1] + e(2, 2) * s[0]},
    };
    // Writing starts only once inv is complete, so result may be the very matrix being inverted.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            result(row, col) = static_cast<float>(inv[row][col] / det);
        }
    }
    return true;
}

Matrix4x4 Matrix4x4::Inverse() const {
    Matrix4x4 r;
    // A caller that must tell failure from a real inverse should use TryInverse, because the zero
    // matrix sends every vector to zero without any signal.
    if (!TryInverse(r)) return Matrix4x4{};
    return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) r(col, row) = (*this)(row, col);
    }
    return r;
}

void Matrix4x4::SetColumn(int i, Vector4 c) {
    REDLINE_ASSERT(i >= 0 && i < 4, "Matrix4x4 column out of range");
    m[i * 4] = c.x;
    m[i * 4 + 1] = c.y;
    m[i * 4 + 2] = c.z;
    m[i * 4 + 3] = c.w;
}

void Matrix4x4::SetRow(int i, Vector4 r) {
    REDLINE_ASSERT(i >= 0 && i < 4, "Matrix4x4 row out of range");
    // A row's elements lie four floats apart, whereas a column's are adjacent.
    m[i] = r.x;
    m[4 + i] = r.y;
    m[8 + i] = r.z;
    m[12 + i] = r.w;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4{p, 1.0f};
    // Under Perspective, w is 0 for points in the camera's own plane. Negative w, from points
    // behind the camera, is still divided and flips the signs of x and y.
    if (r.w == 0.0f) return r.Xyz();
    return r.Xyz() / r.w;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            // Row of a times column of b, summed in float. The sum goes to a local matrix, so
            // assigning the product back to an operand works.
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    }
    return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    const float* m = a.m;
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i) {
        // Under float comparison 0 equals -0, and a matrix holding a NaN is unequal even to
        // itself.
        if (a.m[i] != b.m[i]) return false;
    }
    return true;
}

}  // namespace redline
