#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <ostream>
#include <string>

#include "Actor.h"
#include "Environment.h"
#include "HostileFiles.h"
#include "Mesh.h"
#include "TestSupport.h"
#include "UV.h"
#include "Vector.h"
#include "lwloader/LWLoader.h"

// The heap a mesh takes per triangle while it loads and is prepared, and what it keeps after.
// This binary's operator new notes the bytes every block asks for, so the figures are the same in
// every build and on every allocator (the C libraries' own mallocs, none of them the mesh's, are
// not counted).
namespace {
// Each block's size is kept in front of it; 16 bytes keep the block aligned as malloc's are.
const std::size_t HEADER = 16;
// What a block costs the allocator beyond its bytes (glibc's size word and rounding, about): a
// layout of a block per triangle must show in the figures.
const std::size_t BLOCK_OVERHEAD = 16;

std::size_t liveBytes = 0;
std::size_t peakBytes = 0;

void* allocate(std::size_t size)
{
    void* block = std::malloc(size + HEADER);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    liveBytes += size + BLOCK_OVERHEAD;
    if (liveBytes > peakBytes)
        peakBytes = liveBytes;
    return static_cast<char*>(block) + HEADER;
}

void release(void* pointer)
{
    if (!pointer)
        return;
    void* block = static_cast<char*>(pointer) - HEADER;
    liveBytes -= *static_cast<std::size_t*>(block) + BLOCK_OVERHEAD;
    std::free(block);
}
}

void* operator new(std::size_t size)
{
    return allocate(size);
}

void* operator new[](std::size_t size)
{
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* pointer) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}

namespace {
// The bytes a piece of work held at its most and kept after it, above what was held before it.
class HeapWatch {
public:
    HeapWatch() : before(liveBytes) { peakBytes = liveBytes; }
    double peakPer(int triangles) const { return static_cast<double>(peakBytes - before) / triangles; }
    double keptPer(int triangles) const { return static_cast<double>(liveBytes - before) / triangles; }

private:
    std::size_t before;
};

// Files are written to and read from the working folder, the test's own.
class MeshMemoryTest : public TempDirTest {
protected:
    Environment scene;
};

// Bytes per triangle while a mesh is loaded and prepared (peak) and once it is (kept). The limits
// lie about a tenth above what the layout of a mesh takes: a block of its own per triangle, or
// corner normals or coordinates kept as wide as a map per corner, go past them.
struct Figures {
    double peak;
    double kept;
};

std::ostream& operator<<(std::ostream& out, const Figures& f)
{
    return out << f.peak << " bytes per triangle at the peak, " << f.kept << " kept";
}
}

// A LightWave object of one point per triangle, as the loader fills its actor and the actor is
// prepared: its own mesh and the rigid copy it draws, each with points, triangles, their index,
// corner normals and, for the textured one, corner coordinates.
TEST_F(MeshMemoryTest, ALightWaveObjectTakesABoundedHeapPerTriangle)
{
    struct Case {
        const char* name;
        std::string file;
        int triangles;
        Figures limit;
    };
    const Case cases[] = {
        {"20 stars of 1,023 corners", starPolygonsLwo(1023, 20), 20 * 1021, {400, 400}},
        {"40,000 points in quads with a UV map", descendingUvLwo(40000, false), 39998, {800, 750}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("object.lwo", c.file);
        Figures figures{};
        {
            const HeapWatch watch;
            Actor actor(&scene);
            {
                LWLoader loader(&actor, &scene);
                loader.loadObject("object.lwo");
                loader.fillObject(&actor);
            }
            actor.initialize();
            ASSERT_EQ(actor.getTriangleCount(), c.triangles);
            ASSERT_EQ(actor.getRigidBaseMesh().getTriangleCount(), c.triangles);
            figures = {watch.peakPer(c.triangles), watch.keptPer(c.triangles)};
        }
        EXPECT_LT(figures.peak, c.limit.peak) << figures;
        EXPECT_LT(figures.kept, c.limit.kept) << figures;
    }
}

// A mesh built as the 3D Studio loader builds one (sized first, then points, faces and per-point
// coordinates), then prepared: a closed grid has half a point per triangle.
TEST_F(MeshMemoryTest, AMeshBuiltLikeA3dStudioOneTakesABoundedHeapPerTriangle)
{
    const int side = 160;  // points along each edge: 2 × 159² triangles
    const int triangles = 2 * (side - 1) * (side - 1);
    Figures figures{};
    {
        const HeapWatch watch;
        Mesh mesh(&scene);
        mesh.reserve(side * side, triangles);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                mesh.addPoint(Vector(static_cast<float>(x), static_cast<float>(y), static_cast<float>((x * y) % 7)));
        for (int y = 0; y + 1 < side; ++y)
            for (int x = 0; x + 1 < side; ++x) {
                const int a = y * side + x;
                mesh.addTriangle(a, a + 1, a + side + 1, -1);
                mesh.addTriangle(a, a + side + 1, a + side, -1);
            }
        for (int point = 0; point < side * side; ++point)
            mesh.setPointTextureCoordinate(point, UV(static_cast<float>(point % side) / side, 0.5f));
        mesh.initialize();
        ASSERT_TRUE(mesh.isTextured());
        figures = {watch.peakPer(triangles), watch.keptPer(triangles)};
    }
    EXPECT_LT(figures.peak, 290) << figures;
    EXPECT_LT(figures.kept, 280) << figures;
}
