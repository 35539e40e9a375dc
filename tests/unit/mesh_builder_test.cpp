// The generated meshes: sizes, normals, texture coordinates and a closed, outward-wound surface.

#include "platform/desktop/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace bh {
namespace {

struct ShapeCase {
    const char* name;
    MeshShape shape;
    glm::vec3 min;
    glm::vec3 max;
    // Solids: the volume enclosed; flat shapes: the area. Rounded shapes lose a little to the
    // facets.
    float measure;
    bool solid;
};

const ShapeCase kShapes[] = {
    {"box", MeshShape::Box, glm::vec3(-0.5f), glm::vec3(0.5f), 1.0f, true},
    {"sphere", MeshShape::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f),
     4.0f / 3.0f * 3.14159265f * 0.125f, true},
    {"cylinder",
     MeshShape::Cylinder,
     {-0.5f, -1, -0.5f},
     {0.5f, 1, 0.5f},
     3.14159265f * 0.25f * 2.0f,
     true},
    {"capsule",
     MeshShape::Capsule,
     {-0.5f, -1, -0.5f},
     {0.5f, 1, 0.5f},
     3.14159265f * 0.25f + 4.0f / 3.0f * 3.14159265f * 0.125f,
     true},
    {"cone", MeshShape::Cone, glm::vec3(-0.5f), glm::vec3(0.5f), 3.14159265f * 0.25f / 3.0f, true},
    {"plane", MeshShape::Plane, {-5, 0, -5}, {5, 0, 5}, 100.0f, false},
    {"quad", MeshShape::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, 1.0f, false},
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class MeshBuilderShapes : public ::testing::TestWithParam<ShapeCase> {};

// Every level of detail of every shape (flat-sided shapes have one).
std::vector<int> LevelsOf(MeshShape shape) {
    std::vector<int> levels{0};
    if (MeshBuilder::IsRound(shape))
        for (int level = 1; level < MeshBuilder::kDetailLevels; ++level)
            levels.push_back(level);
    return levels;
}

TEST_P(MeshBuilderShapes, VerticesAreInBoundsWithUnitNormalsAndUvs) {
    const ShapeCase& c = GetParam();
    for (int level : LevelsOf(c.shape)) {
        SCOPED_TRACE("level " + std::to_string(level));
        MeshData m = MeshBuilder::Build(c.shape, level);
        ASSERT_GE(m.vertices.size(), 4u);
        glm::vec3 lo(INFINITY), hi(-INFINITY);
        for (const MeshVertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            EXPECT_GE(v.uv.x, -1e-5f);
            EXPECT_LE(v.uv.x, 1.0f + 1e-5f);
            EXPECT_GE(v.uv.y, -1e-5f);
            EXPECT_LE(v.uv.y, 1.0f + 1e-5f);
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(lo[a], c.min[a], 1e-4f) << "axis " << a;
            EXPECT_NEAR(hi[a], c.max[a], 1e-4f) << "axis " << a;
        }
    }
}

TEST_P(MeshBuilderShapes, TrianglesFaceOutwardAndEncloseTheShape) {
    const ShapeCase& c = GetParam();
    for (int level : LevelsOf(c.shape)) {
        SCOPED_TRACE("level " + std::to_string(level));
        MeshData m = MeshBuilder::Build(c.shape, level);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        const glm::vec3 center = 0.5f * (c.min + c.max);
        float volume = 0.0f, area = 0.0f;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k)
                ASSERT_LT(m.indices[t + k], m.vertices.size());
            const MeshVertex& a = m.vertices[m.indices[t]];
            const MeshVertex& b = m.vertices[m.indices[t + 1]];
            const MeshVertex& d = m.vertices[m.indices[t + 2]];
            glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            ASSERT_GT(glm::length(face), 1e-7f) << "triangle " << t / 3 << " has no area";
            // The winding agrees with the vertex normals, and (every shape is convex) points away
            // from the middle.
            EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << "triangle " << t / 3;
            glm::vec3 centroid = (a.position + b.position + d.position) / 3.0f;
            if (c.solid) {
                EXPECT_GT(glm::dot(face, centroid - center), 0.0f) << "triangle " << t / 3;
            }
            volume += glm::dot(a.position - center,
                               glm::cross(b.position - center, d.position - center)) /
                      6.0f;
            area += 0.5f * glm::length(face);
        }
        // A hole or a flipped triangle changes the enclosed volume; coarser facets cut off a little
        // more of a round shape.
        if (c.solid) {
            const float lost = 0.03f + 4.0f * MeshBuilder::OutlineError(level);
            EXPECT_NEAR(volume, c.measure, lost * c.measure);
            EXPECT_LT(volume, c.measure * 1.001f) << "facets lie inside the true surface";
        } else {
            EXPECT_NEAR(area, c.measure, 1e-3f * c.measure);
        }
    }
}

// Coarser levels only where their facets stay within the allowed error of the outline, and the
// coarsest one for the smallest things on screen.
TEST(MeshBuilder, DetailFollowsTheSizeOnScreen) {
    const struct {
        float pixels;
        int level;
    } kCases[] = {{0.0f, 2}, {3.0f, 2}, {20.0f, 2}, {30.0f, 1}, {60.0f, 0}, {2000.0f, 0}};
    for (const auto& c : kCases)
        EXPECT_EQ(MeshBuilder::DetailFor(c.pixels), c.level) << c.pixels << " px";
    for (float px = 0.5f; px < 400.0f; px *= 1.1f) {
        const int level = MeshBuilder::DetailFor(px);
        if (level > 0) {
            EXPECT_LE(MeshBuilder::OutlineError(level) * px, MeshBuilder::kLargestOutlineError)
                << px << " px";
            EXPECT_GE(level, MeshBuilder::DetailFor(px * 1.1f)) << "finer as things grow";
        }
    }
    for (int level = 1; level < MeshBuilder::kDetailLevels; ++level)
        EXPECT_GT(MeshBuilder::OutlineError(level), MeshBuilder::OutlineError(level - 1));
}

TEST(MeshBuilder, FlatShapesFaceTheirDocumentedWay) {
    for (const MeshVertex& v : MeshBuilder::Plane().vertices)
        EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    for (const MeshVertex& v : MeshBuilder::Quad().vertices)
        EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
}

TEST(MeshBuilder, TextureRunsRightAndUpOnTheFaceACameraSees) {
    // The box's -Z face is the one a camera looking along +Z sees: u grows with x, v with y.
    MeshData m = MeshBuilder::Box();
    int seen = 0;
    for (const MeshVertex& v : m.vertices) {
        if (v.normal != glm::vec3(0, 0, -1)) continue;
        ++seen;
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y + 0.5f);
    }
    EXPECT_EQ(seen, 4);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MeshBuilderShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bh
