#pragma once
/// The face of a CreatureBody, rebuilt into a mesh of its own whenever its pose changes: eye
/// whites, pupils with a highlight, and a mouth, as vertex colours on the front of the body.
/// Drawn with a white material, so the whites stay white whatever the body's colour.
///
/// Face space is the body's, moved to the body's centre (CreatureFaceCentre): the body is round
/// about its vertical axis, so a face node turned about Y there keeps the face on the surface.
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>

namespace engine {

class Mesh;

/// How the eyes are drawn.
enum class FaceEyes : uint8_t {
    Open,   ///< whites with pupils looking along `gaze`, closing with `eyeOpen`
    Happy,  ///< closed upward arcs (a smile of the eyes)
    Spiral, ///< whites with turning spirals (dizzy)
};

/// The mouth's shape.
enum class FaceMouth : uint8_t {
    Smile, ///< a small curved line
    Flat,  ///< a short straight line (concentrating)
    O,     ///< an open oval (surprise)
    Wavy,  ///< a wobbling line (dizzy)
    Grin,  ///< a wide open half-moon with a tongue
};

struct CreatureFacePose {
    /// Unit direction the pupils look along, in face space (+Z is straight ahead).
    Vector3 gaze{0, 0, 1};
    /// 1 wide open, 0 shut; below about a third the eye is drawn as a closed lid.
    float eyeOpen = 1.0f;
    FaceEyes eyes = FaceEyes::Open;
    FaceMouth mouth = FaceMouth::Smile;
    /// Degrees the spirals have turned; also the phase of the wavy mouth.
    float spin = 0.0f;

    bool operator==(const CreatureFacePose&) const = default;
};

/// The body's centre in the CreatureBody mesh's space (it rests on y = 0).
inline Vector3 CreatureFaceCentre(float radius) {
    return Vector3(0, radius * 0.93f, 0);
}

/// Where the eyes are on a body of `radius` in `pose`, in face space; index 0 is
/// the creature's left eye (-X), 1 its right.
struct CreatureFaceLayout {
    std::array<Vector3, 2> eyeCentre;
    /// The centre of each pupil on the surface of its eye white.
    std::array<Vector3, 2> pupilCentre;
};
CreatureFaceLayout LayOutCreatureFace(float radius, const CreatureFacePose& pose);

/// Rewrites `mesh` as the face in `pose` for a CreatureBody of `radius` and marks it changed.
/// The mesh keeps its storage between calls, so once it has held the largest face a rebuild
/// allocates nothing.
void BuildCreatureFace(Mesh& mesh, float radius, const CreatureFacePose& pose);
/// Vertex and index counts that hold every face (reserve them up front).
inline constexpr uint32_t kCreatureFaceMaxVertices = 900;
inline constexpr uint32_t kCreatureFaceMaxIndices = 4200;

} // namespace engine
