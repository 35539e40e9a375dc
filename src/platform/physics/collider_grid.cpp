/*
 * Buckets collider numbers by floor position, so that a rectangle query reads a few cells instead
 * of testing the whole list. Build sizes the cells and links each number by its Span; Relink swaps
 * the links when a fresh Span differs from the stored one; Near gathers the numbers from the
 * covered cells and adds the wide list. A collider's number indexes colliders_, spans_ and seen_
 * alike, and spans_ must match the links as they stand. Build has to run before the first Near,
 * because cells_ is empty until then.
 */
#include "platform/physics/collider_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bh {
namespace {

bool Finite(const glm::vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The floor square round a collider's bounding sphere: its shape and its world box lie inside.
void SquareOf(const Collider& c, glm::vec2* lo, glm::vec2* hi) {
    const Collider::PosedShape& posed = c.Posed();
    const glm::vec2 at(posed.shape.center.x, posed.shape.center.z);
    *lo = at - glm::vec2(posed.reach);
    *hi = at + glm::vec2(posed.reach);
}

}  // namespace

void ColliderGrid::Build(const std::vector<Collider*>& colliders, std::size_t spare) {
    colliders_ = colliders;
    indexOf_.clear();
    indexOf_.reserve(colliders_.size());
    wide_.clear();
    found_.clear();
    seen_.assign(colliders_.size(), 0);
    query_ = 0;
    // The grid covers the middles of the squares; what lies or later moves beyond is kept in
    // the border cells, which queries beyond clamp to as well.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        indexOf_.emplace(colliders_[i], std::uint32_t(i));
        glm::vec2 a, b;
        SquareOf(*colliders_[i], &a, &b);
        const glm::vec2 middle = 0.5f * (a + b);
        // A middle that is not finite would spoil the extent for the rest; the collider is still
        // linked below.
        if (!Finite(middle)) continue;
        lo = glm::min(lo, middle);
        hi = glm::max(hi, middle);
    }
    // With no finite middle lo still exceeds hi; both drop to zero, which gives a grid of one
    // cell.
    if (lo.x > hi.x) lo = hi = glm::vec2(0.0f);
    const glm::vec2 extent = hi - lo;
    // An extent of 100 by 30 keeps cells of 2 and gives 51 by 16 of them. A side of 1024 needs
    // cells of 4, and its 257th column is clamped into the last one.
    cell_ = std::max(
        {kCellSize, extent.x / float(kMaxCellsPerSide), extent.y / float(kMaxCellsPerSide)});
    origin_ = lo;
    nx_ = std::clamp(int(extent.x / cell_) + 1, 1, kMaxCellsPerSide);
    nz_ = std::clamp(int(extent.y / cell_) + 1, 1, kMaxCellsPerSide);
    cells_.assign(std::size_t(nx_) * std::size_t(nz_), {});
    spans_.assign(colliders_.size(), Span{});
    // Room for the whole list: a collider is on wide_ at most once, and in found_ at most once per
    // query.
    wide_.reserve(colliders_.size());
    found_.reserve(colliders_.size());
    for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
        spans_[i] = SpanOfCollider(i);
        Link(i, spans_[i]);
    }
    for (auto& cell : cells_)
        cell.reserve(cell.size() + spare);
}

void ColliderGrid::Relink(std::uint32_t index) {
    if (index >= colliders_.size()) return;
    const Span now = SpanOfCollider(index);
    const Span& was = spans_[index];
    if (now.wide == was.wide && now.x0 == was.x0 && now.x1 == was.x1 && now.z0 == was.z0 &&
        now.z1 == was.z1)
        return;
    // `was` refers into spans_, so the old links have to go before the slot is overwritten.
    Unlink(index, was);
    spans_[index] = now;
    Link(index, now);
}

bool ColliderGrid::IndexOf(const Collider* collider, std::uint32_t* index) const {
    auto it = indexOf_.find(collider);
    if (it == indexOf_.end()) return false;
    *index = it->second;
    return true;
}

const std::vector<std::uint32_t>& ColliderGrid::Near(const glm::vec2& lo, const glm::vec2& hi) {
    found_.clear();
    if (++query_ == 0) {  // the counter wrapped: old marks could be taken for this query's
        std::fill(seen_.begin(), seen_.end(), 0);
        query_ = 1;
    }
    const Span span = SpanOf(lo - glm::vec2(kQuerySlack), hi + glm::vec2(kQuerySlack));
    if (span.wide) {  // a query that cannot be placed gets everything
        for (std::uint32_t i = 0; i < colliders_.size(); ++i)
            found_.push_back(i);
        return found_;
    }
    for (int x = span.x0; x <= span.x1; ++x)
        for (int z = span.z0; z <= span.z1; ++z)
            for (std::uint32_t i : cells_[std::size_t(x) * std::size_t(nz_) + std::size_t(z)])
                if (seen_[i] != query_) {
                    seen_[i] = query_;
                    found_.push_back(i);
                }
    // Wide colliders are in no cell, so they need no mark; the sort merges them into number order.
    found_.insert(found_.end(), wide_.begin(), wide_.end());
    std::sort(found_.begin(), found_.end());
    return found_;
}

int ColliderGrid::CellX(float x) const {
    // With origin 0 and cells of 2, x = 5 lands in cell 2, and x = -3 is clamped to cell 0.
    return std::clamp(int(std::floor((x - origin_.x) / cell_)), 0, nx_ - 1);
}

int ColliderGrid::CellZ(float z) const {
    return std::clamp(int(std::floor((z - origin_.y) / cell_)), 0, nz_ - 1);
}

ColliderGrid::Span ColliderGrid::SpanOf(const glm::vec2& lo, const glm::vec2& hi) const {
    Span span;
    if (!Finite(lo) || !Finite(hi)) {
        span.wide = true;
        return span;
    }
    // Clamping keeps overlaps: two ranges that meet still meet once both are clamped.
    span.x0 = CellX(lo.x);
    span.x1 = CellX(hi.x);
    span.z0 = CellZ(lo.y);
    span.z1 = CellZ(hi.y);
    return span;
}

ColliderGrid::Span ColliderGrid::SpanOfCollider(std::uint32_t index) const {
    glm::vec2 lo, hi;
    SquareOf(*colliders_[index], &lo, &hi);
    Span span = SpanOf(lo, hi);
    // A reach of 5 with cells of 2 can touch 6 by 6 cells, which is 36 and still linked; 7 by 6
    // makes 42 and goes wide.
    if (!span.wide && (span.x1 - span.x0 + 1) * (span.z1 - span.z0 + 1) > kMaxLinkedCells)
        span.wide = true;
    return span;
}

void ColliderGrid::Link(std::uint32_t index, const Span& span) {
    if (span.wide) {
        // Inserted in place to keep wide_ ascending, which the binary search in Unlink relies on.
        wide_.insert(std::lower_bound(wide_.begin(), wide_.end(), index), index);
        return;
    }
    for (int x = span.x0; x <= span.x1; ++x)
        for (int z = span.z0; z <= span.z1; ++z)
            cells_[std::size_t(x) * std::size_t(nz_) + std::size_t(z)].push_back(index);
}

// The span has to be the one Link was given; with another, links would stay behind in cells not
// visited here.
void ColliderGrid::Unlink(std::uint32_t index, const Span& span) {
    if (span.wide) {
        auto it = std::lower_bound(wide_.begin(), wide_.end(), index);
        if (it != wide_.end() && *it == index) wide_.erase(it);
        return;
    }
    for (int x = span.x0; x <= span.x1; ++x)
        for (int z = span.z0; z <= span.z1; ++z) {
            auto& cell = cells_[std::size_t(x) * std::size_t(nz_) + std::size_t(z)];
            auto it = std::find(cell.begin(), cell.end(), index);
            if (it != cell.end()) {
                *it = cell.back();  // order within a cell does not matter: queries sort
                cell.pop_back();
            }
        }
}

}  // namespace bh
