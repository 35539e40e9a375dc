#pragma once
// The physics world's broad phase: a uniform grid over the floor (x and z; the house is flat).
// Each collider is linked into the cells of the square its bounding sphere covers, so any
// collider whose shape comes within a distance of a point, or whose world box meets a box, is
// among the colliders of the cells that box covers. Colliders too big for a few cells (the floor,
// the lawn) sit on a list every query returns. Queries give collider numbers in ascending order,
// which is scene order: callers test them in the same order a scan of every collider would.
//
// The grid is built once per set of colliders; a collider that moved or changed size is relinked
// on its own (a move inside its cells changes nothing but its square).

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "collider.h"

namespace bh {

class ColliderGrid {
  public:
    static constexpr float kCellSize = 2.0f;  // metres: a room is a few cells across
    static constexpr int kMaxCellsPerSide = 256;
    static constexpr int kMaxLinkedCells = 36;  // more than this: on the list of wide colliders
    // Queries reach this much further, so rounding at a cell's edge never drops a collider.
    static constexpr float kQuerySlack = 1e-2f;

    // Links every collider of the list (live or not) by its current shape. Each cell keeps room
    // for `spare` more, so colliders moving through the house never make a cell grow.
    void Build(const std::vector<Collider*>& colliders, std::size_t spare);
    // The collider's shape moved or changed size: links it by its shape now.
    void Relink(std::uint32_t index);
    // The number of a collider in the list the grid was built from; false when it is not there.
    bool IndexOf(const Collider* collider, std::uint32_t* index) const;

    // The numbers, ascending, of the colliders whose square meets the rectangle lo..hi (x, z).
    // The reference holds until the next query.
    const std::vector<std::uint32_t>& Near(const glm::vec2& lo, const glm::vec2& hi);

    std::size_t CollidersInCells() const { return colliders_.size() - wide_.size(); }

  private:
    struct Span {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cells, inclusive; empty when wide
        bool wide = false;
    };
    Span SpanOf(const glm::vec2& lo, const glm::vec2& hi) const;  // clamped into the grid
    Span SpanOfCollider(std::uint32_t index) const;
    void Link(std::uint32_t index, const Span& span);
    void Unlink(std::uint32_t index, const Span& span);
    int CellX(float x) const;
    int CellZ(float z) const;

    std::vector<Collider*> colliders_;
    std::unordered_map<const Collider*, std::uint32_t> indexOf_;
    std::vector<Span> spans_;
    std::vector<std::vector<std::uint32_t>> cells_;  // x-major, nx_ * nz_
    std::vector<std::uint32_t> wide_;                // ascending
    glm::vec2 origin_{0.0f};
    float cell_ = kCellSize;
    int nx_ = 1, nz_ = 1;
    // Reused by every query, so a steady frame allocates nothing.
    std::vector<std::uint32_t> seen_;  // per collider: the query that last found it
    std::uint32_t query_ = 0;
    std::vector<std::uint32_t> found_;
};

}  // namespace bh
