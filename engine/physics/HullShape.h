#pragma once
/// Inside the physics module only: the convex hull shape of convex mesh colliders, which also
/// keeps an outward plane per face and per sharp edge, so that a query can tell a point clear of,
/// inside or straight above the hull without running GJK. Never include this from a public
/// header.
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <vector>

namespace engine::physics_detail {

class HullShape final : public btConvexHullShape {
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    /// The hull of `count` points `stride` bytes apart, in the shape's own frame and scale (the
    /// planes do not follow a later setLocalScaling).
    HullShape(const btScalar* points, int count, int stride);

    /// `shape` as a HullShape, or nullptr when it is another kind of shape.
    static const HullShape* Of(const btCollisionShape* shape);

    /// Where a local point stands against the faces.
    struct FaceDistance {
        /// How far the point stands above the face plane it is farthest above: a lower bound of
        /// its distance to the hull of the points (the margin left out); on a solid hull
        /// negative only inside.
        btScalar distance;
        btVector3 normal; ///< that face's outward unit normal
        /// The point lies outside a solid hull, straight above that face: `distance` is its
        /// distance.
        bool exact;
    };
    FaceDistance DistanceAboveFaces(const btVector3& p) const;
    /// Another lower bound of that distance: how far `p` stands above the plane it is farthest
    /// above among those across the hull's sharp edges, halfway between the faces that meet
    /// there. Tight off an edge, where the face planes fall short.
    btScalar DistanceAboveEdges(const btVector3& p) const;

    size_t faceCount() const { return _planes.size(); }
    /// Whether the face planes enclose the hull exactly (not so for a flat one), which inside
    /// and exact answers need; the bounds hold either way.
    bool solid() const { return _solid; }

private:
    /// The largest n·point over the hull's points.
    btScalar Extent(const btVector3& n) const;

    /// Unit outward normal in xyz; w is the hull's extent along it (the largest n·point).
    std::vector<btVector4> _planes; ///< one a face
    std::vector<btVector4> _bevels; ///< one a sharp edge
    bool _solid = true;
};

} // namespace engine::physics_detail
