#include "engine/physics/capsule_triangle.h"

#include <algorithm>

namespace wh {
namespace {

// A triangle with the two edges from its first corner, which every nearest-point search on it starts from.
struct Triangle {
  const btVector3 &a, &b, &c;
  btVector3 ab, ac;
};

// The point of the triangle nearest to `p`, by the Voronoi region of the triangle that `p` lies in.
btVector3 NearestOnTriangle(const btVector3& p, const Triangle& t) {
  const btVector3 &a = t.a, &b = t.b, &c = t.c, &ab = t.ab, &ac = t.ac;
  const btVector3 ap = p - a;
  const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const btVector3 cp = p - c;
  const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const btScalar inverse = 1 / (va + vb + vc);
  return a + ab * (vb * inverse) + ac * (vc * inverse);
}

// The nearest points of the capsule's segment and the edge from `p2` to `q2` (neither of zero length).
void NearestOnSegments(const CapsuleSegment& capsule, const btVector3& p2, const btVector3& q2,
                       btVector3& on_first, btVector3& on_second) {
  const btVector3 &p1 = capsule.p, &d1 = capsule.along;
  const btVector3 d2 = q2 - p2, r = p1 - p2;
  const btScalar a = capsule.length2, e = d2.dot(d2), f = d2.dot(r), c = d1.dot(r), b = d1.dot(d2);
  const btScalar denominator = a * e - b * b;
  btScalar s = denominator > 0 ? std::clamp((b * f - c * e) / denominator, btScalar(0), btScalar(1)) : 0;
  btScalar t = (b * s + f) / e;
  if (t < 0) {
    t = 0;
    s = std::clamp(-c / a, btScalar(0), btScalar(1));
  } else if (t > 1) {
    t = 1;
    s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
  }
  on_first = p1 + d1 * s;
  on_second = p2 + d2 * t;
}

// Whether both ends of the capsule's segment lie outside the edge from `u` to `v` seen from above, for a
// triangle whose area seen from above is `turn` (its sign tells which side is inside). Cheap, and only a
// reason to work out BeyondEdge: for a level triangle the two agree.
bool OutsideFromAbove(const CapsuleSegment& capsule, btScalar turn, const btVector3& u, const btVector3& v) {
  const btScalar ex = v.x() - u.x(), ez = v.z() - u.z();
  auto side = [&](const btVector3& point) { return ex * (point.z() - u.z()) - ez * (point.x() - u.x()); };
  return side(capsule.p) * turn < 0 && side(capsule.q) * turn < 0;
}

// A lower bound of the distance between the capsule's segment and the triangle, from its edge from `u` to
// `v`: where both ends lie outside that edge, the triangle lies in the half of its plane inside the edge, and
// the segment comes no nearer to that half-plane than the nearest point to the origin of the segment from
// (height, distance outside) of one end to that of the other. Zero where an end lies inside the edge.
// `winding` is the triangle's unit normal about which its corners run anticlockwise.
btScalar BeyondEdge(const CapsuleSegment& capsule, const btVector3& winding, const btVector3& u,
                    const btVector3& v, btScalar height_p, btScalar height_q) {
  const btVector3 inward = winding.cross(v - u);
  const btScalar out_p = -inward.dot(capsule.p - u), out_q = -inward.dot(capsule.q - u);
  if (out_p <= 0 || out_q <= 0) return 0;
  const btScalar unit = 1 / inward.length();
  const btScalar h = height_p, o = out_p * unit, dh = height_q - height_p, d_o = out_q * unit - o;
  const btScalar span = dh * dh + d_o * d_o;
  const btScalar t = span > 0 ? std::clamp(-(h * dh + o * d_o) / span, btScalar(0), btScalar(1)) : 0;
  return btSqrt((h + dh * t) * (h + dh * t) + (o + d_o * t) * (o + d_o * t));
}

}  // namespace

CapsuleSegment::CapsuleSegment(const btVector3& p, const btVector3& q, btScalar radius,
                               btScalar max_separation)
    : p(p),
      q(q),
      middle((p + q) * btScalar(0.5)),
      along(q - p),
      length2(along.length2()),
      radius(radius),
      max_separation(max_separation),
      reach(radius + max_separation) {}

bool CapsuleMeetsTriangle(const CapsuleSegment& capsule, const btVector3& a, const btVector3& b,
                          const btVector3& c, CapsuleTriangleContact& contact) {
  const Triangle triangle{a, b, c, b - a, c - a};
  btVector3 face = triangle.ab.cross(triangle.ac);
  const btScalar area = face.length();
  if (area <= SIMD_EPSILON) return false;
  face /= area;
  const btVector3 winding = face;
  if (face.dot(capsule.middle - a) < 0) face = -face;  // towards the capsule's middle
  const btVector3 &p = capsule.p, &q = capsule.q;
  const btScalar radius = capsule.radius;
  const btScalar height_p = face.dot(p - a), height_q = face.dot(q - a);
  // The whole segment stands clear of the plane.
  if (height_p > capsule.reach && height_q > capsule.reach) return false;
  // Or beside the triangle, beyond one of its edges: a capsule resting on the next triangle. The bound is
  // only trusted with room to spare over the rounding of the search below, which would find the same.
  const btScalar turn = triangle.ab.x() * triangle.ac.z() - triangle.ab.z() * triangle.ac.x();
  const btScalar beyond_reach = capsule.reach * btScalar(1.001) + btScalar(0.001);
  auto out_of_reach_beyond = [&](const btVector3& u, const btVector3& v) {
    return OutsideFromAbove(capsule, turn, u, v) &&
           BeyondEdge(capsule, winding, u, v, height_p, height_q) > beyond_reach;
  };
  if (out_of_reach_beyond(a, b) || out_of_reach_beyond(b, c) || out_of_reach_beyond(c, a)) return false;

  if (std::min(height_p, height_q) < 0) {
    // One end below the plane: through the triangle, or past its edge.
    const btVector3 crossing = p + capsule.along * (height_p / (height_p - height_q));
    if ((NearestOnTriangle(crossing, triangle) - crossing).length2() <= SIMD_EPSILON) {
      const btScalar depth = std::min(height_p, height_q);
      const btVector3& deepest = height_p < height_q ? p : q;
      contact = {face, deepest - face * depth, depth - radius};
      return true;
    }
  }

  // Clear of the triangle: the nearest pair has an end of the segment or an edge of the triangle in it.
  btVector3 on_segment = p, on_triangle = NearestOnTriangle(p, triangle);
  btScalar nearest = (on_segment - on_triangle).length2();
  auto consider = [&](const btVector3& s, const btVector3& t) {
    const btScalar d = (s - t).length2();
    if (d < nearest) {
      nearest = d;
      on_segment = s;
      on_triangle = t;
    }
  };
  consider(q, NearestOnTriangle(q, triangle));
  if (capsule.length2 > SIMD_EPSILON) {
    const btVector3* corners[] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
      btVector3 s, t;
      NearestOnSegments(capsule, *corners[i], *corners[(i + 1) % 3], s, t);
      consider(s, t);
    }
  }
  const btScalar distance = btSqrt(nearest);
  if (distance - radius > capsule.max_separation) return false;
  // Touching cores give no direction of their own: the face's.
  const btVector3 normal = distance > btScalar(1e-5) ? (on_segment - on_triangle) / distance : face;
  contact = {normal, on_triangle, distance - radius};
  return true;
}

}  // namespace wh
