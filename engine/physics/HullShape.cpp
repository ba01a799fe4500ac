#include "engine/physics/HullShape.h"

#include <LinearMath/btConvexHullComputer.h>

#include <limits>

namespace engine::physics_detail {

namespace {
constexpr int kHullShapeTag = 0x4855; // user index marking our hulls
} // namespace

HullShape::HullShape(const btScalar* points, int count, int stride)
    : btConvexHullShape(points, count, stride) {
    setUserIndex(kHullShapeTag);
    btConvexHullComputer hull;
    if (count < 4 || hull.compute(points, stride, count, 0, 0) < 0) {
        _solid = false;
        return;
    }
    _planes.reserve(static_cast<size_t>(hull.faces.size()));
    // The plane of each edge's face, by edge index (-1 for a face too small to have one).
    std::vector<int> planeOfEdge(static_cast<size_t>(hull.edges.size()), -1);
    auto indexOf = [&](const btConvexHullComputer::Edge* e) {
        return static_cast<size_t>(e - &hull.edges[0]);
    };
    for (int f = 0; f < hull.faces.size(); ++f) {
        // Newell's normal of the face polygon: robust for faces of many nearly collinear corners.
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e = first;
        btVector3 n(0, 0, 0);
        const btVector3 corner = hull.vertices[first->getSourceVertex()];
        do {
            n += (hull.vertices[e->getSourceVertex()] - corner)
                     .cross(hull.vertices[e->getTargetVertex()] - corner);
            e = e->getNextEdgeOfFace();
        } while (e != first);
        if (n.length2() < btScalar(1e-20)) {
            _solid = false; // a face without a plane: the others leave room outside the hull
            continue;
        }
        n.normalize();
        // Whatever the winding, the face plane has every point on one side: the outward side
        // is the one with none beyond it.
        btScalar hi = -std::numeric_limits<btScalar>::infinity(), lo = -hi;
        for (int i = 0; i < getNumPoints(); ++i) {
            const btScalar d = n.dot(getScaledPoint(i));
            hi = btMax(hi, d);
            lo = btMin(lo, d);
        }
        if (hi - lo < btScalar(1e-6)) _solid = false; // every point on the face: a flat hull
        const btScalar onFace = n.dot(corner);
        if (onFace - lo < hi - onFace) {
            n = -n;
            hi = -lo;
        }
        // The extent along n, not the face's own offset, keeps the bound a true lower bound
        // for any rounding of n.
        _planes.emplace_back(n.x(), n.y(), n.z(), hi);
        e = first;
        do {
            planeOfEdge[indexOf(e)] = static_cast<int>(_planes.size() - 1);
            e = e->getNextEdgeOfFace();
        } while (e != first);
    }
    // A bevel across each sharp edge, halfway between its two faces: off the rim of a pad the
    // face planes alone leave the distance far too low.
    constexpr btScalar kSharp = 0.9f; // cosine of the smallest angle between faces given a bevel
    for (int i = 0; i < hull.edges.size(); ++i) {
        const btConvexHullComputer::Edge& e = hull.edges[i];
        const size_t j = indexOf(e.getReverseEdge());
        if (j <= static_cast<size_t>(i)) continue; // each edge once
        const int a = planeOfEdge[static_cast<size_t>(i)], b = planeOfEdge[j];
        if (a < 0 || b < 0 || a == b) continue;
        const btVector4& pa = _planes[static_cast<size_t>(a)];
        const btVector4& pb = _planes[static_cast<size_t>(b)];
        const btVector3 na(pa.x(), pa.y(), pa.z()), nb(pb.x(), pb.y(), pb.z());
        if (na.dot(nb) > kSharp) continue;
        btVector3 n = na + nb;
        if (n.length2() < btScalar(1e-12)) continue;
        n.normalize();
        _bevels.emplace_back(n.x(), n.y(), n.z(), Extent(n));
    }
}

btScalar HullShape::Extent(const btVector3& n) const {
    btScalar hi = -std::numeric_limits<btScalar>::infinity();
    for (int i = 0; i < getNumPoints(); ++i)
        hi = btMax(hi, n.dot(getScaledPoint(i)));
    return hi;
}

const HullShape* HullShape::Of(const btCollisionShape* shape) {
    if (!shape || shape->getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE ||
        shape->getUserIndex() != kHullShapeTag)
        return nullptr;
    return static_cast<const HullShape*>(shape);
}

HullShape::FaceDistance HullShape::DistanceAboveFaces(const btVector3& p) const {
    FaceDistance out{-std::numeric_limits<btScalar>::infinity(), btVector3(0, 1, 0), false};
    const btVector4* best = nullptr;
    for (const btVector4& q : _planes) {
        const btScalar d = q.x() * p.x() + q.y() * p.y() + q.z() * p.z() - q.w();
        if (d > out.distance) {
            out.distance = d;
            best = &q;
        }
    }
    if (!best) return out;
    out.normal = btVector3(best->x(), best->y(), best->z());
    if (out.distance <= 0 || !_solid) return out;
    // The foot of the point on that plane must lie on the hull, within every other face's plane.
    constexpr btScalar kOnHull = 1e-5f;
    const btVector3 foot = p - out.normal * out.distance;
    for (const btVector4& q : _planes)
        if (&q != best && q.x() * foot.x() + q.y() * foot.y() + q.z() * foot.z() - q.w() > kOnHull)
            return out;
    out.exact = true;
    return out;
}

btScalar HullShape::DistanceAboveEdges(const btVector3& p) const {
    btScalar best = -std::numeric_limits<btScalar>::infinity();
    for (const btVector4& q : _bevels)
        best = btMax(best, q.x() * p.x() + q.y() * p.y() + q.z() * p.z() - q.w());
    return best;
}

} // namespace engine::physics_detail
