/*
 * Builds, combines and interpolates rotations, and converts them to and from Euler angles.
 * LookRotation goes through an orthonormal basis and falls back to FromToRotation when up gives no
 * usable side direction; FromToRotation in turn uses AngleAxis for opposite directions.
 * RotateTowards measures with Angle and then moves with Slerp. Normalize closes several of these
 * paths to remove rounding drift, and degenerate input mostly ends in the identity.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

#include "platform/Numbers.h"

namespace Engine
{

namespace
{

// Rotation matrix columns (right, up, forward) to a quaternion.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f)
{
    // m[row][col]: column 0 = r, column 1 = u, column 2 = f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // The four branches pick a component that is large enough to divide by, since a divisor near
    // zero would magnify rounding errors. Here s is four times w: the identity has trace 3, so s =
    // 4 and w = 1.
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    }
    else if (m00 > m11 && m00 > m22)
    {
        // Here s is four times x. A half turn around x has m00 = 1 and m11 = m22 = -1, so s = 4, x
        // = 1 and w = 0.
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    else if (m11 > m22)
    {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    }
    else
    {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

float Wrap360(float degrees)
{
    // fmod keeps the sign of its input, so -90 stays -90 and the next step lifts it to 270.
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    // A tiny negative angle such as -0.000001 rounds to exactly 360 when 360 is added; this brings
    // it back to 0.
    if (d >= 360.0f)
        d -= 360.0f;
    return d;
}

} // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees)
{
    float hx = xDegrees * Math::Deg2Rad * 0.5f;
    float hy = yDegrees * Math::Deg2Rad * 0.5f;
    float hz = zDegrees * Math::Deg2Rad * 0.5f;
    Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis)
{
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f)
        return Identity();
    float half = degrees * Math::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f)
        return Identity();
    // The operand order sets the handedness: up (0, 1, 0) crossed with forward (0, 0, 1) gives
    // right (1, 0, 0).
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f)
        return FromToRotation(Vector3::Forward(), f); // up parallel to forward
    r = r.Normalized();
    // f and r are perpendicular unit vectors, so u has unit length already. It replaces the
    // caller's up, which may lean toward forward.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    Vector3 a = from.Normalized();
    Vector3 b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f)
        return Identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f)
        return Identity();
    // For opposite directions both the cross product and 1 + d vanish, so the general formula
    // below would have no axis to work with.
    if (d <= -1.0f + 1e-6f)
    {
        // Opposite: half a turn around any axis perpendicular to a.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        // When a lies along the right axis the first cross product is close to zero, so the up
        // axis is used instead.
        if (axis.SqrMagnitude() < 1e-6f)
            axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product and 1 + d form the half-angle quaternion up to scale, with no
    // trigonometry. At 90 degrees the vector part has length 1 and w is 1, which normalises to
    // 0.707 each, the sine and cosine of 45 degrees.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(Quaternion q)
{
    float n = Dot(q, q);
    if (n == 0.0f)
        return Identity();
    // Dividing the conjugate by the squared length also inverts quaternions that are not unit: w =
    // 2 alone gives n = 4 and w = 0.5.
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(Quaternion a, Quaternion b)
{
    // q and -q are the same rotation, hence the absolute value. The cap keeps rounding from
    // pushing acos out of its domain.
    float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    // Angles under about 0.16 degrees count as zero, which makes RotateTowards land on its target.
    if (d > 0.999999f)
        return 0.0f;
    return std::acos(d) * 2.0f * Math::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    t = Math::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0.0f)
    {
        // Negating b keeps the same rotation but makes the interpolation take the shorter arc.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    if (d > 0.9995f)
    {
        // Close to parallel, sin(theta) nears zero and the division below loses precision, so
        // linear weights are used and the final Normalize restores the length.
        wa = 1.0f - t;
        wb = t;
    }
    else
    {
        float theta = std::acos(d);
        float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
{
    float angle = Angle(from, to);
    if (angle == 0.0f)
        return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. A negative limit is clamped to 0 by
    // Slerp, so the rotation stays at from.
    return Slerp(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(Quaternion q)
{
    float n = std::sqrt(Dot(q, q));
    if (n < Math::Epsilon * 8.0f)
        return Identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Vector3 Quaternion::EulerAngles() const
{
    // For R = Ry * Rx * Rz: m12 = -sin x, m02 = cos x sin y, m22 = cos x cos y,
    // m10 = cos x sin z, m11 = cos x cos z.
    float m12 = 2.0f * (y * z - w * x);
    // Rounding can carry the sine slightly past 1, where asin would return NaN.
    float sx = Math::Clamp(-m12, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sx) < 0.9999995f)
    {
        ex = std::asin(sx);
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    else
    {
        // Gimbal lock: x is +-90 degrees; put the whole turn into y.
        ex = sx > 0.0f ? Math::Pi / 2.0f : -Math::Pi / 2.0f;
        // With cos x near zero the usual atan2 arguments vanish, and y and z turn around the same
        // axis. Taking z as 0 leaves m20 = -sin y and m00 = cos y.
        float m20 = 2.0f * (x * z - w * y);
        float m00 = 1.0f - 2.0f * (y * y + z * z);
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {Wrap360(ex * Math::Rad2Deg), Wrap360(ey * Math::Rad2Deg), Wrap360(ez * Math::Rad2Deg)};
}

Quaternion Quaternion::operator*(Quaternion b) const
{
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
}

Vector3 Quaternion::operator*(Vector3 v) const
{
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q(x, y, z);
    // t holds 2(q x v) so that both terms can share it. The formula needs a unit quaternion. For a
    // half turn around y and v = (1, 0, 0), t is (0, 0, -2) and the result is (-1, 0, 0).
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

std::string ToText(Quaternion q)
{
    return "(" + Numbers::Fixed(q.x, 5) + ", " + Numbers::Fixed(q.y, 5) + ", " + Numbers::Fixed(q.z, 5) + ", " +
           Numbers::Fixed(q.w, 5) + ")";
}

} // namespace Engine
