/*
 * Checks the 4x4 matrix against results that can be worked out by hand or by another route, such
 * as quaternion rotation or a product of simpler matrices. Together the tests fix the conventions
 * the rest of the maths relies on: column-major storage, column vectors multiplied from the right,
 * +z as the viewing direction and a clip depth from -1 to 1. ExpectNear and ExpectIdentity compare
 * element by element with a tolerance, and a failure is reported at their own lines rather than
 * the caller's.
 */
#include <gtest/gtest.h>

#include "platform/math/matrix4x4.h"

namespace redline {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectIdentity(const Matrix4x4& m, float tolerance = 1e-4f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m(r, c), r == c ? 1.0f : 0.0f, tolerance) << r << "," << c;
    }
}

TEST(MatrixTest, ColumnMajorLayout) {
    Matrix4x4 t = Matrix4x4::Translate({1.0f, 2.0f, 3.0f});
    // Element 12 is row 0 of column 3, as 3 * 4 + 0 = 12, while the call operator takes the row
    // first and then the column.
    EXPECT_EQ(t.Data()[12], 1.0f);
    EXPECT_EQ(t(1, 3), 2.0f);
    EXPECT_EQ(t.GetColumn(3), (Vector4{1.0f, 2.0f, 3.0f, 1.0f}));
    EXPECT_EQ(t.GetRow(2), (Vector4{0.0f, 0.0f, 1.0f, 3.0f}));
    EXPECT_EQ(t.GetPosition(), (Vector3{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(t.Transpose().GetRow(3), t.GetColumn(3));
}

TEST(MatrixTest, TrsMatchesQuaternionAndInverts) {
    Vector3 position{4.0f, -2.0f, 9.0f};
    Quaternion rotation = Quaternion::Euler(25.0f, 130.0f, -40.0f);
    Vector3 scale{2.0f, 0.5f, 3.0f};
    Matrix4x4 trs = Matrix4x4::TRS(position, rotation, scale);
    Vector3 p{0.3f, -1.2f, 2.5f};
    // Scale acts first, then rotation, then translation. The uneven scale and the tilted rotation
    // make any other order give a different point.
    Vector3 expected = position + rotation * Vector3::Scale(scale, p);
    ExpectNear(trs.MultiplyPoint3x4(p), expected);
    ExpectNear(trs.MultiplyPoint(p), expected);
    // A direction is scaled and rotated but not moved, so the position is missing from the
    // expected value.
    ExpectNear(trs.MultiplyVector(p), rotation * Vector3::Scale(scale, p));
    ExpectNear(Matrix4x4::Rotate(rotation).MultiplyVector(p), rotation * p);
    ExpectIdentity(trs * trs.Inverse());
    ExpectIdentity(trs.Inverse() * trs);
    Matrix4x4 composed =
        Matrix4x4::Translate(position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(scale);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(composed.m[i], trs.m[i], 1e-5f);
    // Rotation and translation leave the determinant alone, so it is the product of the scales, 2
    // * 0.5 * 3 = 3.
    EXPECT_NEAR(trs.Determinant(), 3.0f, 1e-4f);
}

// A failed TryInverse must leave its output as it was, while Inverse returns a default-made
// matrix. The tiny scale has a determinant of only 1e-9 and must still invert, so a fixed cut-off
// on the determinant would not tell the two kinds apart.
TEST(MatrixTest, SingularMatrixHasNoInverse) {
    Matrix4x4 flat = Matrix4x4::Scale({1.0f, 0.0f, 1.0f});
    Matrix4x4 out = Matrix4x4::Identity();
    EXPECT_FALSE(flat.TryInverse(out));
    EXPECT_EQ(out, Matrix4x4::Identity());
    EXPECT_EQ(flat.Inverse(), Matrix4x4{});
    // A tiny but regular matrix still inverts.
    EXPECT_TRUE(Matrix4x4::Scale({1e-3f, 1e-3f, 1e-3f}).TryInverse(out));
    // So does the view of a camera far from the origin, whose translation dwarfs its rotation.
    const Matrix4x4 farView = Matrix4x4::LookAt({1500, 900, -1200}, {0, 0, 0});
    ASSERT_TRUE(farView.TryInverse(out));
    // The inverse of a view matrix leads from view space back to the world, so the view's origin
    // must land on the eye.
    const Vector3 eye = out.MultiplyPoint3x4(Vector3::Zero());
    EXPECT_NEAR(eye.x, 1500, 0.05f);
    EXPECT_NEAR(eye.y, 900, 0.05f);
    EXPECT_NEAR(eye.z, -1200, 0.05f);
    // A flat matrix far out is still singular.
    Matrix4x4 flatFar = Matrix4x4::Translate({3000, 0, 0}) * flat;
    EXPECT_FALSE(flatFar.TryInverse(out));
}

TEST(MatrixTest, PerspectiveMapsNearAndFarToClipRange) {
    Matrix4x4 proj = Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    // MultiplyPoint includes the division by w, so these are final clip-range depths: -1 at the
    // near plane and +1 at the far one.
    EXPECT_NEAR(proj.MultiplyPoint({0.0f, 0.0f, 0.3f}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(proj.MultiplyPoint({0.0f, 0.0f, 1000.0f}).z, 1.0f, 1e-4f);
    // The top edge of the view at distance d is d * tan(30 deg).
    float d = 10.0f;
    Vector3 top = proj.MultiplyPoint({0.0f, d * std::tan(30.0f * kDeg2Rad), d});
    EXPECT_NEAR(top.y, 1.0f, 1e-5f);
    Vector3 right = proj.MultiplyPoint({d * std::tan(30.0f * kDeg2Rad) * 16.0f / 9.0f, 0.0f, d});
    EXPECT_NEAR(right.x, 1.0f, 1e-5f);
    Vector4 clip = proj * Vector4{0.0f, 0.0f, 5.0f, 1.0f};
    // Before the division, w carries the depth in front of the camera, here 5.
    EXPECT_NEAR(clip.w, 5.0f, 1e-6f);

    // The arguments run left, right, bottom, top, near, far. Opposite corners of the box must land
    // on opposite corners of the clip cube.
    Matrix4x4 ortho = Matrix4x4::Orthographic(-4.0f, 4.0f, -2.0f, 2.0f, 1.0f, 11.0f);
    ExpectNear(ortho.MultiplyPoint({4.0f, -2.0f, 1.0f}), {1.0f, -1.0f, -1.0f}, 1e-6f);
    ExpectNear(ortho.MultiplyPoint({-4.0f, 2.0f, 11.0f}), {-1.0f, 1.0f, 1.0f}, 1e-6f);
}

TEST(MatrixTest, LookAtPutsTheTargetStraightAhead) {
    Vector3 eye{3.0f, 4.0f, -5.0f};
    Vector3 target{-1.0f, 2.0f, 7.0f};
    Matrix4x4 view = Matrix4x4::LookAt(eye, target);
    ExpectNear(view.MultiplyPoint(eye), Vector3::Zero());
    // The target keeps its distance from the eye and lies on the +z axis, so the view only moves
    // and turns, without scaling.
    ExpectNear(view.MultiplyPoint(target), {0.0f, 0.0f, Vector3::Distance(eye, target)});
    // A point above the target is above in view space too.
    EXPECT_GT(view.MultiplyPoint(target + Vector3::Up()).y, 0.0f);
    // It is the inverse of the camera's own transform.
    Matrix4x4 camera = Matrix4x4::TRS(eye, Quaternion::LookRotation(target - eye), Vector3::One());
    ExpectIdentity(view * camera);
}

}  // namespace
}  // namespace redline
