// The terrain's Bullet shape: a height field carrying its own copy of the samples, which can also hand over
// the triangles under a box straight from those samples, without Bullet's virtual calls per vertex.
#pragma once

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <vector>

#include "engine/core/height_field.h"

namespace wh {

namespace height_field_shape_detail {
// Bullet reads the samples from memory it does not own: the shape carries its own copy, made before the
// Bullet part is constructed.
struct HeightSamples {
  std::vector<float> heights;
};
}  // namespace height_field_shape_detail

// Every cell is split from (c, r) to (c + 1, r + 1), as HeightAt and the mesh do.
class HeightFieldShape : private height_field_shape_detail::HeightSamples, public btHeightfieldTerrainShape {
 public:
  HeightFieldShape(const HeightField& field, float lowest, float highest)
      : HeightSamples{field.heights},
        btHeightfieldTerrainShape(field.columns, field.rows, heights.data(), lowest, highest, 1, true) {}

  // Calls `meet(btVector3 triangle[3], int part, int index)` for each triangle whose box overlaps the box
  // from `low` to `high` (in the shape's space), with the same vertices, identifiers and order as Bullet's
  // processAllTriangles followed by TestTriangleAgainstAabb2. Only the cells the box covers are visited, and
  // their triangles reach from column to column and row to row, so only the height is left to compare.
  template <typename Meet>
  void ForEachTriangleIn(const btVector3& low, const btVector3& high, Meet&& meet) const {
    int first_column, last_column, first_row, last_row;
    if (!CellsUnder(low.x(), high.x(), m_heightStickWidth - 1, 0, first_column, last_column) ||
        !CellsUnder(low.z(), high.z(), m_heightStickLength - 1, 2, first_row, last_row)) {
      return;
    }
    const btScalar bottom = low.y(), top = high.y();
    auto out_of_reach = [&](const btVector3* t) {
      return btMin(btMin(t[0].y(), t[1].y()), t[2].y()) > top ||
             btMax(btMax(t[0].y(), t[1].y()), t[2].y()) < bottom;
    };
    btVector3 triangle[3];
    for (int j = first_row; j <= last_row; ++j) {
      const btScalar z0 = Coordinate(j, 2), z1 = Coordinate(j + 1, 2);
      const float* row0 = heights.data() + static_cast<size_t>(j) * m_heightStickWidth;
      const float* row1 = row0 + m_heightStickWidth;
      for (int x = first_column; x <= last_column; ++x) {
        const btScalar x0 = Coordinate(x, 0), x1 = Coordinate(x + 1, 0);
        const btVector3 corner(x0, Height(row0[x]), z0);
        const btVector3 across(x1, Height(row1[x + 1]), z1);
        triangle[0] = corner;
        triangle[1] = btVector3(x0, Height(row1[x]), z1);
        triangle[2] = across;
        if (!out_of_reach(triangle)) meet(triangle, 2 * x, j);
        triangle[0] = corner;
        triangle[1] = across;
        triangle[2] = btVector3(x1, Height(row0[x + 1]), z0);
        if (!out_of_reach(triangle)) meet(triangle, 2 * x + 1, j);
      }
    }
  }

  // Which triangles lie beyond their cell's diagonal from a segment by more than some reach: none of their
  // points is that near the segment, as the distance seen from above is never more than the true one.
  struct DiagonalReach {
    // For the triangle `part`, `index` of the walk.
    bool Excludes(int part, int index) const {
      const btScalar diagonal = btScalar(index - part / 2);
      return part % 2 == 0 ? highest < diagonal - clearance : lowest > diagonal + clearance;
    }
    // The segment's ends across the diagonals, in cells: the diagonal of the cell at column c and row r
    // lies at r - c, the cell's first triangle (part 2c) on its higher side and its second on its lower.
    btScalar lowest, highest;
    btScalar clearance;  // the reach in cells, with room for rounding
  };
  // For the segment from `p` to `q` (in the shape's space) and `reach`: only triangles farther than
  // reach * 1.001 + 0.001 are excluded, far more room than the rounding of any distance to them takes.
  DiagonalReach DiagonalsBeyond(const btVector3& p, const btVector3& q, btScalar reach) const {
    const btScalar x = m_localScaling.x(), z = m_localScaling.z();
    const btScalar offset = btScalar(0.5) * (m_length - m_width);
    const btScalar across_p = p.z() / z - p.x() / x + offset, across_q = q.z() / z - q.x() / x + offset;
    const btScalar cell = x * z / btSqrt(x * x + z * z);  // from one diagonal to the next, seen from above
    return {btMin(across_p, across_q), btMax(across_p, across_q),
            (reach * btScalar(1.001) + btScalar(0.001)) / cell};
  }

 private:
  // The position of grid line `i` along `axis` (0 for columns, 2 for rows), computed as Bullet's getVertex
  // does, so the vertices are the same to the bit.
  btScalar Coordinate(int i, int axis) const {
    const btScalar extent = axis == 0 ? m_width : m_length;
    return (btScalar(i) - btScalar(0.5) * extent) * m_localScaling[axis];
  }
  btScalar Height(float sample) const { return (sample - m_localOrigin.y()) * m_localScaling.y(); }

  // The cells 0 .. cells - 1 along `axis` whose span overlaps [low, high]: false when there are none (for a
  // NaN bound, or one turned inside out, too).
  bool CellsUnder(btScalar low, btScalar high, int cells, int axis, int& first, int& last) const {
    if (!(low <= high)) return false;
    const btScalar guess = low / m_localScaling[axis] + btScalar(0.5) * (axis == 0 ? m_width : m_length);
    first = guess >= 0 ? (guess < btScalar(cells - 1) ? static_cast<int>(guess) : cells - 1) : 0;
    while (first > 0 && Coordinate(first, axis) >= low) --first;
    while (first < cells - 1 && Coordinate(first + 1, axis) < low) ++first;
    last = first;
    while (last < cells - 1 && Coordinate(last + 1, axis) <= high) ++last;
    return Coordinate(first + 1, axis) >= low && Coordinate(first, axis) <= high;
  }
};

}  // namespace wh
