#include "engine/render/CreatureFace.h"

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshWriting.h"
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kInk{0.09f, 0.07f, 0.13f, 1};  // pupils, lids and mouth lines
constexpr Color kMouth{0.35f, 0.08f, 0.12f, 1}; // inside an open mouth
constexpr Color kTongue{0.96f, 0.45f, 0.5f, 1};

// Eye whites: radius, and the ellipsoid's stretch along its own right, up and forward axes.
constexpr float kEyeRadius = 0.3f;
constexpr Vector3 kEyeShape{1.0f, 1.15f, 0.75f};
constexpr float kPupilReach = 0.5f; // how far off the eye's axis a pupil may wander (tangent units)

/// A frame of three unit axes: `right`, `up`, and `forward` out of the surface.
struct Frame {
    Vector3 right, up, forward;
    static Frame Facing(Vector3 forward) {
        Frame f;
        f.forward = forward.normalized();
        f.right = Vector3::Cross(Vector3::up(), f.forward).normalized();
        f.up = Vector3::Cross(f.forward, f.right);
        return f;
    }
    Vector3 operator()(Vector3 local) const { return right * local.x + up * local.y + forward * local.z; }
};

Vector3 EyeAxis(int eye) {
    const float side = eye == 0 ? -1.0f : 1.0f;
    return Vector3(side * 0.34f, 0.24f, 0.9f).normalized();
}

Vector3 EyeCentre(float radius, int eye) {
    return EyeAxis(eye) * (radius * 0.9f);
}

/// Point on the eye white's surface along a unit direction given in the eye's own frame.
Vector3 EyeSurface(Vector3 centre, const Frame& f, float r, float open, Vector3 dir) {
    return centre + f(Vector3(dir.x * kEyeShape.x, dir.y * kEyeShape.y * open, dir.z * kEyeShape.z) * r);
}

/// The pupil's direction in the eye's frame for a gaze in body space.
Vector3 PupilDirection(const Frame& f, Vector3 gaze) {
    float gx = Vector3::Dot(gaze, f.right), gy = Vector3::Dot(gaze, f.up);
    const float len = std::sqrt(gx * gx + gy * gy);
    // Looking backwards still pushes the pupil to the rim on that side.
    const float reach = Vector3::Dot(gaze, f.forward) < 0 ? kPupilReach : std::min(len, 1.0f) * kPupilReach;
    if (len > 1e-4f) {
        gx = gx / len * reach;
        gy = gy / len * reach;
    } else {
        gx = gy = 0;
    }
    return Vector3(gx, gy, 1.0f).normalized();
}

class FaceWriter {
public:
    explicit FaceWriter(Mesh& m) : _m(m) {}

    uint32_t Vertex(Vector3 p, Vector3 n, Color c) { return MeshWriting::AddVertex(_m, p, n, {}, c); }
    void Triangle(uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
        MeshWriting::AddTriangle(_m, a, b, c, outward);
    }

    /// An ellipsoid: `axes` scale the unit sphere along the frame's right, up and forward.
    void Ellipsoid(Vector3 centre, const Frame& f, Vector3 axes, Color c, int cols, int rows) {
        const uint32_t base = static_cast<uint32_t>(_m.vertices.size());
        for (int r = 0; r <= rows; ++r) {
            const float phi = Mathf::PI * r / rows;
            for (int k = 0; k <= cols; ++k) {
                const float theta = 2 * Mathf::PI * k / cols;
                const Vector3 d{std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
                const Vector3 n = f(Vector3(d.x / axes.x, d.y / axes.y, d.z / axes.z)).normalized();
                Vertex(centre + f(Vector3(d.x * axes.x, d.y * axes.y, d.z * axes.z)), n, c);
            }
        }
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) {
                const uint32_t i0 = base + r * (cols + 1) + k, i1 = i0 + 1, i2 = i0 + cols + 1, i3 = i2 + 1;
                const Vector3 out = _m.vertices[i0].normal + _m.vertices[i3].normal;
                if (r > 0) Triangle(i0, i1, i3, out);
                if (r < rows - 1) Triangle(i0, i3, i2, out);
            }
    }

    /// A band of `halfWidth` along the points `surface(t)` for t in [0, 1], lifted off the
    /// surface along its normal. `surface` writes the point and its outward normal.
    template <class Surface>
    void Band(const Surface& surface, int samples, float halfWidth, Color c) {
        Vector3 prev, p, n, next, nn;
        surface(0.0f, p, n);
        surface(1.0f / samples, next, nn);
        prev = p - (next - p);
        uint32_t last[2] = {0, 0};
        for (int i = 0; i <= samples; ++i) {
            const Vector3 tangent = next - prev;
            const Vector3 side = Vector3::Cross(n, tangent).normalized() * halfWidth;
            const uint32_t a = Vertex(p - side, n, c), b = Vertex(p + side, n, c);
            if (i > 0) {
                Triangle(last[0], last[1], b, n);
                Triangle(last[0], b, a, n);
            }
            last[0] = a;
            last[1] = b;
            prev = p;
            p = next;
            n = nn;
            if (i + 2 <= samples) {
                surface(static_cast<float>(i + 2) / samples, next, nn);
            } else {
                next = p + (p - prev);
            }
        }
    }

    /// A filled shape: a fan from `surface(centre)` to the rim points `rim(t)`, t in [0, 1].
    template <class Surface, class Rim>
    void Fan(const Surface& surface, Vector3 centreDir, const Rim& rim, int samples, Color c) {
        Vector3 p, n;
        surface(centreDir, p, n);
        const uint32_t centre = Vertex(p, n, c);
        uint32_t prev = 0;
        for (int i = 0; i <= samples; ++i) {
            surface(rim(static_cast<float>(i) / samples), p, n);
            const uint32_t v = Vertex(p, n, c);
            if (i > 0) Triangle(centre, prev, v, _m.vertices[centre].normal);
            prev = v;
        }
    }

private:
    Mesh& _m;
};

/// The body's surface in face coordinates: (x, y) tangent offsets from straight ahead, `lift`
/// metres off the surface.
struct BodySurface {
    float radius;
    float lift;
    void operator()(Vector3 face, Vector3& p, Vector3& n) const {
        const Vector3 d = Vector3(face.x, face.y, 1.0f).normalized();
        n = d;
        p = Primitives::CreatureBodyPoint(d, radius) - CreatureFaceCentre(radius) + d * lift;
    }
};

/// An eye white's surface in the eye's tangent coordinates, `lift` metres off it.
struct EyeSurfaceAt {
    Vector3 centre;
    Frame frame;
    float r;
    float lift;
    void operator()(Vector3 face, Vector3& p, Vector3& n) const {
        const Vector3 d = Vector3(face.x, face.y, 1.0f).normalized();
        n = frame(Vector3(d.x / kEyeShape.x, d.y / kEyeShape.y, d.z / kEyeShape.z)).normalized();
        p = EyeSurface(centre, frame, r, 1.0f, d) + n * lift;
    }
};

/// Points along a curve in face coordinates given as a callable of t in [0, 1].
template <class Surface, class Curve> auto Along(const Surface& s, const Curve& curve) {
    return [&s, &curve](float t, Vector3& p, Vector3& n) { s(curve(t), p, n); };
}

void Eyes(FaceWriter& w, float radius, const CreatureFacePose& pose) {
    const float r = kEyeRadius * radius;
    const float line = 0.035f * radius;
    for (int eye = 0; eye < 2; ++eye) {
        const Vector3 axis = EyeAxis(eye);
        const Vector3 centre = EyeCentre(radius, eye);
        const Frame f = Frame::Facing(axis);
        const float side = eye == 0 ? -1.0f : 1.0f;
        // Face coordinates of this eye's centre on the body, for the lid and happy arcs.
        const Vector3 at{axis.x / axis.z, axis.y / axis.z, 0};
        const BodySurface body{radius, 0.012f * radius};
        if (pose.eyes == FaceEyes::Happy) {
            const auto arc = [&](float t) {
                const float a = Mathf::PI * (0.15f + 0.7f * t);
                return at + Vector3(-std::cos(a) * 0.26f, std::sin(a) * 0.18f - 0.05f, 0);
            };
            w.Band(Along(body, arc), 10, line * 1.3f, kInk);
            continue;
        }
        const float open = std::clamp(pose.eyeOpen, 0.0f, 1.0f);
        if (pose.eyes == FaceEyes::Open && open < 0.35f) {
            // Shut: a lid line curving down, with a lash at the outer corner.
            const auto lid = [&](float t) {
                const float x = (t - 0.5f) * 0.5f;
                return at + Vector3(x, -0.02f - 0.1f * (1.0f - 4.0f * x * x), 0);
            };
            w.Band(Along(body, lid), 10, line * 1.2f, kInk);
            continue;
        }
        const float squint = pose.eyes == FaceEyes::Open ? std::max(open, 0.35f) : 1.0f;
        w.Ellipsoid(centre, f, Vector3(kEyeShape.x, kEyeShape.y * squint, kEyeShape.z) * r, kWhite, 12, 8);
        if (pose.eyes == FaceEyes::Spiral) {
            const EyeSurfaceAt surface{centre, f, r, 0.01f * radius};
            const float turn = pose.spin * Mathf::Deg2Rad * side;
            const auto spiral = [&](float t) {
                const float a = turn + t * 4.0f * Mathf::PI;
                const float d = 0.06f + 0.55f * t;
                return Vector3(std::cos(a) * d, std::sin(a) * d * 1.1f, 0);
            };
            w.Band(Along(surface, spiral), 28, line * 0.8f, kInk);
            continue;
        }
        const Vector3 dir = PupilDirection(f, pose.gaze);
        const Vector3 rim = EyeSurface(centre, f, r, squint, dir);
        const Frame pf = Frame::Facing(rim - centre);
        w.Ellipsoid(centre + (rim - centre) * 0.9f, pf, Vector3(0.55f * r, 0.62f * r * squint, 0.22f * r), kInk, 10,
                    6);
        // The highlight keeps to the upper outer side whatever the gaze: the light is fixed.
        const Vector3 glint = rim + pf.right * (0.2f * r) + pf.up * (0.24f * r * squint) + pf.forward * (0.05f * r);
        w.Ellipsoid(glint, pf, Vector3(0.15f, 0.15f, 0.08f) * r, kWhite, 6, 4);
    }
}

void Mouth(FaceWriter& w, float radius, const CreatureFacePose& pose) {
    const BodySurface body{radius, 0.012f * radius};
    const BodySurface inner{radius, 0.016f * radius};
    const float line = 0.04f * radius;
    const Vector3 at{0, -0.08f, 0};
    switch (pose.mouth) {
    case FaceMouth::Smile: {
        const auto smile = [&](float t) {
            const float x = (t - 0.5f) * 0.3f;
            return at + Vector3(x, 0.5f * x * x / 0.15f - 0.03f, 0);
        };
        w.Band(Along(body, smile), 10, line, kInk);
        break;
    }
    case FaceMouth::Flat: {
        const auto flat = [&](float t) { return at + Vector3((t - 0.5f) * 0.18f, -0.01f + 0.015f * (t - 0.5f), 0); };
        w.Band(Along(body, flat), 4, line, kInk);
        break;
    }
    case FaceMouth::O: {
        const auto oval = [&](float t) {
            const float a = 2 * Mathf::PI * t;
            return at + Vector3(std::cos(a) * 0.07f, std::sin(a) * 0.095f - 0.04f, 0);
        };
        w.Fan(body, at + Vector3(0, -0.04f, 0), oval, 16, kMouth);
        w.Band(Along(inner, oval), 16, line * 0.6f, kInk);
        break;
    }
    case FaceMouth::Wavy: {
        const float phase = pose.spin * Mathf::Deg2Rad;
        const auto wave = [&](float t) {
            const float x = (t - 0.5f) * 0.3f;
            return at + Vector3(x, 0.025f * std::sin(t * 3.0f * Mathf::PI + phase) - 0.02f, 0);
        };
        w.Band(Along(body, wave), 14, line * 0.9f, kInk);
        break;
    }
    case FaceMouth::Grin: {
        // A half-moon: straight along the top, round below, with the tongue at its bottom.
        const auto moon = [&](float t) {
            const float a = Mathf::PI * t;
            return at + Vector3(-std::cos(a) * 0.21f, -std::sin(a) * 0.2f + 0.03f, 0);
        };
        w.Fan(body, at + Vector3(0, -0.04f, 0), moon, 16, kMouth);
        const auto tongue = [&](float t) {
            const float a = Mathf::PI * t;
            return at + Vector3(-std::cos(a) * 0.1f, -std::sin(a) * 0.07f - 0.1f, 0);
        };
        w.Fan(inner, at + Vector3(0, -0.12f, 0), tongue, 10, kTongue);
        w.Band(Along(inner, moon), 16, line * 0.6f, kInk);
        break;
    }
    }
}

} // namespace

CreatureFaceLayout LayOutCreatureFace(float radius, const CreatureFacePose& pose) {
    CreatureFaceLayout layout;
    const float r = kEyeRadius * radius;
    const float squint = std::max(std::clamp(pose.eyeOpen, 0.0f, 1.0f), 0.35f);
    for (int eye = 0; eye < 2; ++eye) {
        const Vector3 centre = EyeCentre(radius, eye);
        const Frame f = Frame::Facing(EyeAxis(eye));
        layout.eyeCentre[eye] = centre;
        layout.pupilCentre[eye] = EyeSurface(centre, f, r, squint, PupilDirection(f, pose.gaze));
    }
    return layout;
}

void BuildCreatureFace(Mesh& mesh, float radius, const CreatureFacePose& pose) {
    mesh.vertices.clear();
    mesh.indices.clear();
    FaceWriter w(mesh);
    Eyes(w, radius, pose);
    Mouth(w, radius, pose);
    mesh.MarkVerticesChanged();
}

} // namespace engine
