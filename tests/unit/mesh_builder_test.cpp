// The generated meshes: sizes, normals, texture coordinates and a closed, outward-wound surface.

#include "platform/sdl/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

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

TEST_P(MeshBuilderShapes, VerticesAreInBoundsWithUnitNormalsAndUvs) {
    const ShapeCase& c = GetParam();
    MeshData m = MeshBuilder::Build(c.shape);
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

TEST_P(MeshBuilderShapes, TrianglesFaceOutwardAndEncloseTheShape) {
    const ShapeCase& c = GetParam();
    MeshData m = MeshBuilder::Build(c.shape);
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
        volume +=
            glm::dot(a.position - center, glm::cross(b.position - center, d.position - center)) /
            6.0f;
        area += 0.5f * glm::length(face);
    }
    // A hole or a flipped triangle changes the enclosed volume.
    if (c.solid) {
        EXPECT_NEAR(volume, c.measure, 0.03f * c.measure);
    } else {
        EXPECT_NEAR(area, c.measure, 1e-3f * c.measure);
    }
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
