#include "platform/desktop/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace bh {
namespace {

constexpr float kPi = 3.14159265358979f;

// One point of a profile turned about the Y axis: its distance from the axis, height, the
// outward normal in the (distance, height) plane and the texture's v.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;
    float v;
};

std::uint32_t Push(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back(MeshVertex{p, glm::normalize(n), uv});
    return std::uint32_t(m.vertices.size() - 1);
}

void Triangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A rectangle seen from outside with `right` and `up` as its half extents.
void AddQuad(MeshData& m, glm::vec3 center, glm::vec3 normal, glm::vec3 right, glm::vec3 up) {
    std::uint32_t bl = Push(m, center - right - up, normal, {0.0f, 0.0f});
    std::uint32_t br = Push(m, center + right - up, normal, {1.0f, 0.0f});
    std::uint32_t tr = Push(m, center + right + up, normal, {1.0f, 1.0f});
    std::uint32_t tl = Push(m, center - right + up, normal, {0.0f, 1.0f});
    Triangle(m, bl, tr, br);
    Triangle(m, bl, tl, tr);
}

// Angle 0 faces +Z and u grows to the right as seen from outside, so the seam sits at the back.
glm::vec3 AroundY(float radius, float y, float angle) {
    return {-radius * std::sin(angle), y, radius * std::cos(angle)};
}

const RoundDetail& DetailOf(int level) {
    return MeshBuilder::kDetails[std::clamp(level, 0, MeshBuilder::kDetailLevels - 1)];
}

void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int s) {
    const std::uint32_t first = std::uint32_t(m.vertices.size());
    for (const ProfilePoint& p : profile) {
        for (int i = 0; i <= s; ++i) {
            float u = float(i) / float(s);
            float a = 2.0f * kPi * u;
            glm::vec3 n = AroundY(p.normal.x, p.normal.y, a);
            Push(m, AroundY(p.radius, p.y, a), n, {u, p.v});
        }
    }
    const std::uint32_t row = std::uint32_t(s + 1);
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        for (std::uint32_t i = 0; i < std::uint32_t(s); ++i) {
            std::uint32_t bl = first + std::uint32_t(k) * row + i;
            std::uint32_t br = bl + 1, tl = bl + row, tr = tl + 1;
            // Where the profile touches the axis one triangle of the cell has no area.
            if (profile[k].radius > 1e-6f) Triangle(m, bl, tr, br);
            if (profile[k + 1].radius > 1e-6f) Triangle(m, bl, tl, tr);
        }
    }
}

// A flat disc closing a round shape; `up` says which way it faces.
void AddDisc(MeshData& m, float y, float radius, bool up, int s) {
    glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    float flip = up ? 1.0f : -1.0f;  // seen from below, +X is on the left
    std::uint32_t center = Push(m, {0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    for (int i = 0; i <= s; ++i) {
        glm::vec3 p = AroundY(radius, y, 2.0f * kPi * float(i) / float(s));
        Push(m, p, n, {0.5f + flip * p.x / (2.0f * radius), 0.5f + p.z / (2.0f * radius)});
    }
    for (std::uint32_t i = 0; i < std::uint32_t(s); ++i) {
        std::uint32_t a = center + 1 + i, b = a + 1;
        if (up)
            Triangle(m, center, b, a);
        else
            Triangle(m, center, a, b);
    }
}

// Rings of a sphere of `radius` centred at `centerY`, latitudes from `from` to `to` radians.
void AppendLatitudes(std::vector<ProfilePoint>& out, float radius, float centerY, float from,
                     float to, int steps, float bottom, float height) {
    for (int k = 0; k <= steps; ++k) {
        float phi = from + (to - from) * float(k) / float(steps);
        float y = centerY + radius * std::sin(phi);
        float r = std::abs(std::cos(phi)) < 1e-6f ? 0.0f : radius * std::cos(phi);
        out.push_back({r, y, {std::cos(phi), std::sin(phi)}, (y - bottom) / height});
    }
}

}  // namespace

bool MeshBuilder::IsRound(MeshShape shape) {
    return shape == MeshShape::Sphere || shape == MeshShape::Cylinder ||
           shape == MeshShape::Capsule || shape == MeshShape::Cone;
}

float MeshBuilder::OutlineError(int level) {
    // The coarser of the two directions: across a segment, or across a ring (half a turn).
    const RoundDetail& d = DetailOf(level);
    const int steps = std::min(d.segments, 2 * d.rings);
    return 1.0f - std::cos(kPi / float(steps));
}

int MeshBuilder::DetailFor(float pixelRadius) {
    for (int level = kDetailLevels - 1; level > 0; --level)
        if (OutlineError(level) * pixelRadius <= kLargestOutlineError) return level;
    return 0;
}

MeshData MeshBuilder::Build(MeshShape shape, int level) {
    switch (shape) {
        case MeshShape::Box:
            return Box();
        case MeshShape::Sphere:
            return Sphere(level);
        case MeshShape::Cylinder:
            return Cylinder(level);
        case MeshShape::Capsule:
            return Capsule(level);
        case MeshShape::Plane:
            return Plane();
        case MeshShape::Cone:
            return Cone(level);
        case MeshShape::Quad:
            return Quad();
    }
    return Box();
}

MeshData MeshBuilder::Box() {
    MeshData m;
    const glm::vec3 x(0.5f, 0, 0), y(0, 0.5f, 0), z(0, 0, 0.5f);
    AddQuad(m, x, {1, 0, 0}, z, y);     // right side
    AddQuad(m, -x, {-1, 0, 0}, -z, y);  // left side
    AddQuad(m, z, {0, 0, 1}, -x, y);    // back
    AddQuad(m, -z, {0, 0, -1}, x, y);   // front, as a camera looking along +Z sees it
    AddQuad(m, y, {0, 1, 0}, x, z);     // top
    AddQuad(m, -y, {0, -1, 0}, -x, z);  // bottom
    return m;
}

MeshData MeshBuilder::Sphere(int level) {
    const RoundDetail& d = DetailOf(level);
    MeshData m;
    std::vector<ProfilePoint> profile;
    AppendLatitudes(profile, 0.5f, 0.0f, -0.5f * kPi, 0.5f * kPi, d.rings, -0.5f, 1.0f);
    Revolve(m, profile, d.segments);
    return m;
}

MeshData MeshBuilder::Cylinder(int level) {
    const int s = DetailOf(level).segments;
    MeshData m;
    Revolve(m, {{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}}, s);
    AddDisc(m, 1.0f, 0.5f, true, s);
    AddDisc(m, -1.0f, 0.5f, false, s);
    return m;
}

MeshData MeshBuilder::Capsule(int level) {
    const RoundDetail& d = DetailOf(level);
    MeshData m;
    std::vector<ProfilePoint> profile;
    const int half = d.rings / 2;
    AppendLatitudes(profile, 0.5f, -0.5f, -0.5f * kPi, 0.0f, half, -1.0f, 2.0f);
    AppendLatitudes(profile, 0.5f, 0.5f, 0.0f, 0.5f * kPi, half, -1.0f, 2.0f);
    Revolve(m, profile, d.segments);
    return m;
}

MeshData MeshBuilder::Plane() {
    MeshData m;
    AddQuad(m, glm::vec3(0.0f), {0, 1, 0}, {5, 0, 0}, {0, 0, 5});
    return m;
}

MeshData MeshBuilder::Cone(int level) {
    const int s = DetailOf(level).segments;
    MeshData m;
    // The side leans in by the radius over the height: its normal tilts up by the same ratio.
    glm::vec2 side = glm::normalize(glm::vec2(1.0f, 0.5f));
    Revolve(m, {{0.5f, -0.5f, side, 0.0f}, {0.0f, 0.5f, side, 1.0f}}, s);
    AddDisc(m, -0.5f, 0.5f, false, s);
    return m;
}

MeshData MeshBuilder::Quad() {
    MeshData m;
    AddQuad(m, glm::vec3(0.0f), {0, 0, -1}, {0.5f, 0, 0}, {0, 0.5f, 0});
    return m;
}

}  // namespace bh
