/*
 * Builds benchmark model files in memory as byte strings: LWO2 grids, a skinned LWO2 actor and 3D
 * Studio grids, written through LwoWriter and ThreeDSWriter. Each builder opens chunks with chunk
 * or subChunk, appends fields by chained calls, and closes them with end, innermost first, as the
 * labelled ends in threeDSObjectChunk show. The size-driven builders turn a byte budget into a
 * grid side with sideFor and a per-cell cost, so file sizes are only approximate. Points are laid
 * out row-major with side + 1 points per row, and every index below is derived from that layout.
 */
#include "BenchModels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "LwoWriter.h"
#include "ThreeDSWriter.h"

namespace {
// 3D Studio chunk ids the generated files use, grouped by parent.
const uint16_t MAIN = 0x4D4D;
// sub chunks of MAIN
const uint16_t EDITOR = 0x3D3D;
// sub chunks of EDITOR
const uint16_t MATERIAL = 0xAFFF;
const uint16_t OBJECT_BLOCK = 0x4000;
// sub chunks of MATERIAL
const uint16_t MATERIAL_NAME = 0xA000;
const uint16_t MATERIAL_DIFFUSE = 0xA020;
// Colour as three bytes; greyMaterial nests it inside MATERIAL_DIFFUSE.
const uint16_t RGB_BYTE = 0x0011;
// sub chunks of OBJECT_BLOCK and its triangle mesh
const uint16_t TRI_MESH = 0x4100;
const uint16_t VERTEX_LIST = 0x4110;
const uint16_t FACE_LIST = 0x4120;
const uint16_t FACE_MATERIAL = 0x4130;
const uint16_t MAPPING_COORDINATES = 0x4140;
const uint16_t SMOOTHINGS = 0x4150;

// The largest 3D Studio object side in cells: (128 + 1)^2 points fit the 16-bit counts.
const int MAX_3DS_SIDE = 128;

// Bytes one LWO2 grid cell costs: a point, a four-corner polygon, its tag and four corner UVs.
const std::size_t LWO_CELL_BYTES = 12 + 10 + 4 + 4 * 12;
// Bytes one cell of the LWO2 grid without tags and UVs costs: a point and a four-corner polygon.
const std::size_t LWO_PLAIN_CELL_BYTES = 12 + 10;
// Bytes one 3D Studio grid cell costs: a point with its UV, two faces with material and
// smoothing entries.
const std::size_t THREEDS_CELL_BYTES = 20 + 2 * 14;

// Takes the floor of sqrt(target / cell cost), never below 2. For example, 102400 bytes at 74
// bytes a cell gives sqrt(1383.8), so a side of 37. Chunk headers and the extra row and column of
// points are not counted.
int sideFor(std::size_t targetBytes, std::size_t cellBytes)
{
    return std::max(2, static_cast<int>(std::sqrt(static_cast<double>(targetBytes) / static_cast<double>(cellBytes))));
}

// CLIP index 1 from lwoGrid is referenced by IMAG vx(1), and the UV map by the VMAP name "uv",
// which must equal the VMAD name. The three closing ends shut TMAP, then BLOK, then SURF.
LwoWriter& uvSurface(LwoWriter& w, const std::string& name, float r, float g, float b)
{
    w.chunk("SURF").s0(name).s0("");
    w.subChunk("COLR").vec12(r, g, b).vx(0).end();
    w.subChunk("BLOK");
    w.subChunk("IMAP").s0("\x80").subChunk("CHAN").id("COLR").end().end();
    w.subChunk("TMAP");
    w.subChunk("CNTR").vec12(0, 0, 0).vx(0).end();
    w.subChunk("SIZE").vec12(1, 1, 1).vx(0).end();
    w.end();
    w.subChunk("PROJ").u2(5).end();  // UV
    w.subChunk("AXIS").u2(2).end();
    w.subChunk("IMAG").vx(1).end();
    w.subChunk("WRAP").u2(1).u2(1).end();
    w.subChunk("VMAP").s0("uv").end();
    w.end();
    return w.end();
}

// x0 shifts the object along x so that objects placed side by side do not overlap. The point count
// (width + 1) × (height + 1) and the face count 2 × width × height must fit 16 bits, or the casts
// wrap.
void threeDSObjectChunk(ThreeDSWriter& w, const std::string& name, int width, int height, float x0)
{
    const int columns = width + 1;
    w.chunk(OBJECT_BLOCK).str(name).chunk(TRI_MESH);
    w.chunk(VERTEX_LIST).u16(static_cast<uint16_t>(columns * (height + 1)));
    for (int y = 0; y <= height; ++y)
        for (int x = 0; x <= width; ++x)
            w.vec(x0 + static_cast<float>(x), static_cast<float>(y), 0.0f);
    w.end();
    w.chunk(MAPPING_COORDINATES).u16(static_cast<uint16_t>(columns * (height + 1)));
    for (int y = 0; y <= height; ++y)
        for (int x = 0; x <= width; ++x)
            w.f32(static_cast<float>(x) / static_cast<float>(width)).f32(static_cast<float>(y) / static_cast<float>(height));
    w.end();
    const int faces = 2 * width * height;
    // Each cell becomes the triangles a-b-c and a-c-d, each followed by a fourth 16-bit value
    // written as 0. For example, with width 2 (columns 3), cell x=1, y=0 gives a=1, b=2, c=5, d=4.
    w.chunk(FACE_LIST).u16(static_cast<uint16_t>(faces));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint16_t a = static_cast<uint16_t>(y * columns + x);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t c = static_cast<uint16_t>(a + columns + 1);
            const uint16_t d = static_cast<uint16_t>(a + columns);
            w.u16(a).u16(b).u16(c).u16(0).u16(a).u16(c).u16(d).u16(0);
        }
    // This chunk and the smoothing chunk are written before the face list's end, so they nest
    // inside FACE_LIST. Every face takes the material named "grey", which must match greyMaterial.
    w.chunk(FACE_MATERIAL).str("grey").u16(static_cast<uint16_t>(faces));
    for (int f = 0; f < faces; ++f)
        w.u16(static_cast<uint16_t>(f));
    w.end();
    w.chunk(SMOOTHINGS);
    for (int f = 0; f < faces; ++f)
        w.u32(1);
    w.end();
    w.end();  // face list
    w.end();  // triangle mesh
    w.end();  // object block
}

// Must be written into EDITOR before the objects, whose face-material chunks name "grey".
void greyMaterial(ThreeDSWriter& w)
{
    w.chunk(MATERIAL).chunk(MATERIAL_NAME).str("grey").end();
    w.chunk(MATERIAL_DIFFUSE).chunk(RGB_BYTE).u8(160).u8(160).u8(160).end().end();
    w.end();
}
}

// The layer, points and quads of a grid of side × side cells.
void lwoGridGeometry(LwoWriter& w, int side)
{
    // Each quad lists its corners in the order a, a+1, a+1+columns, a+columns, which is one turn
    // around the cell in the x-y plane.
    const int columns = side + 1;
    w.chunk("LAYR").u2(1).u2(0).vec12(0, 0, 0).s0("grid").end();
    w.chunk("PNTS");
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            w.vec12(static_cast<float>(x), static_cast<float>(y), 0.0f);
    w.end();
    w.chunk("POLS").id("FACE");
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint32_t a = static_cast<uint32_t>(y * columns + x);
            w.u2(4).vx(a).vx(a + 1).vx(a + 1 + static_cast<uint32_t>(columns)).vx(a + static_cast<uint32_t>(columns));
        }
    w.end();
}

std::string lwoPlainGrid(std::size_t targetBytes)
{
    LwoWriter w;
    lwoGridGeometry(w, sideFor(targetBytes, LWO_PLAIN_CELL_BYTES));
    return w.file();
}

std::string lwoGrid(std::size_t targetBytes)
{
    // TAGS comes first so that the PTAG values 0 and 1 name "Grass" and "Clay". Polygons alternate
    // between the two by the parity of their index.
    const int side = sideFor(targetBytes, LWO_CELL_BYTES);
    const int columns = side + 1;
    LwoWriter w;
    w.chunk("TAGS").s0("Grass").s0("Clay").end();
    lwoGridGeometry(w, side);
    w.chunk("PTAG").id("SURF");
    for (uint32_t p = 0; p < static_cast<uint32_t>(side * side); ++p)
        w.vx(p).u2(static_cast<uint16_t>(p % 2));
    w.end();
    // Gives one entry per polygon corner: point, polygon, u, v. For example, with side 4, cell
    // x=1, y=2 is polygon 9 with corners 11, 12, 17, 16, u values 0.25, 0.5, 0.5, 0.25 and v
    // values 0.5, 0.5, 0.75, 0.75.
    w.chunk("VMAD").id("TXUV").u2(2).s0("uv");
    const float step = 1.0f / static_cast<float>(side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint32_t polygon = static_cast<uint32_t>(y * side + x);
            const uint32_t a = static_cast<uint32_t>(y * columns + x);
            const uint32_t corners[4] = {a, a + 1, a + 1 + static_cast<uint32_t>(columns), a + static_cast<uint32_t>(columns)};
            const float u[4] = {x * step, (x + 1) * step, (x + 1) * step, x * step};
            const float v[4] = {y * step, y * step, (y + 1) * step, (y + 1) * step};
            for (int c = 0; c < 4; ++c)
                w.vx(corners[c]).vx(polygon).f4(u[c]).f4(v[c]);
        }
    w.end();
    w.chunk("CLIP").u4(1).subChunk("STIL").s0("grid.jpg").end().end();
    uvSurface(w, "Grass", 0.2f, 0.7f, 0.2f);
    uvSurface(w, "Clay", 0.7f, 0.4f, 0.2f);
    return w.file();
}

std::string lwoSkinnedActor(int cells, int bones)
{
    const int columns = cells + 1;
    // The step spreads the points over x from 0 to bones, one unit per bone; y is scaled by 0.1.
    const float step = static_cast<float>(bones) / static_cast<float>(cells);
    LwoWriter w;
    w.chunk("TAGS").s0("Skin");
    for (int b = 0; b < bones; ++b)
        w.s0("bone" + std::to_string(b));
    w.end();
    w.chunk("LAYR").u2(1).u2(0).vec12(0, 0, 0).s0("body").end();
    w.chunk("PNTS");
    for (int y = 0; y <= cells; ++y)
        for (int x = 0; x <= cells; ++x)
            w.vec12(x * step, y * step * 0.1f, 0.0f);
    w.end();
    // Each point belongs to the bone it lies on and to the neighbour on the nearer side, weighted
    // by how far it lies from the bone's middle.
    for (int b = 0; b < bones; ++b) {
        w.chunk("VMAP").id("WGHT").u2(1).s0("bone" + std::to_string(b));
        for (int y = 0; y <= cells; ++y)
            for (int x = 0; x <= cells; ++x) {
                const float px = x * step;
                // For example, with 20 bones and 100 cells, x=3 gives px 0.6, own bone 0, offset
                // 0.1, other bone 1 and share 0.06, so the weights are 0.94 and 0.06. At either
                // end the neighbour clamps to the own bone, which then gets weight 1. The share is
                // at most 0.3, and the two weights always sum to 1.
                const int own = std::min(bones - 1, static_cast<int>(px));
                const float offset = px - (static_cast<float>(own) + 0.5f);  // -0.5 .. 0.5
                const int other = std::max(0, std::min(bones - 1, own + (offset < 0.0f ? -1 : 1)));
                const float share = std::fabs(offset) * 0.6f;
                float weight = 0.0f;
                if (b == own)
                    weight = other == own ? 1.0f : 1.0f - share;
                else if (b == other)
                    weight = share;
                // Zero weights are skipped, so each bone's map lists only the points that bone
                // moves.
                if (weight > 0.0f)
                    w.vx(static_cast<uint32_t>(y * columns + x)).f4(weight);
            }
        w.end();
    }
    w.chunk("POLS").id("FACE");
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            const uint32_t a = static_cast<uint32_t>(y * columns + x);
            w.u2(4).vx(a).vx(a + 1).vx(a + 1 + static_cast<uint32_t>(columns)).vx(a + static_cast<uint32_t>(columns));
        }
    w.end();
    w.chunk("PTAG").id("SURF");
    for (uint32_t p = 0; p < static_cast<uint32_t>(cells * cells); ++p)
        w.vx(p).u2(0);
    w.end();
    // The skeleton layer has bones + 1 points on the x axis, and each BONE polygon joins point b
    // to point b+1.
    w.chunk("LAYR").u2(2).u2(0).vec12(0, 0, 0).s0("skeleton").end();
    w.chunk("PNTS");
    for (int b = 0; b <= bones; ++b)
        w.vec12(static_cast<float>(b), 0.0f, 0.0f);
    w.end();
    w.chunk("POLS").id("BONE");
    for (int b = 0; b < bones; ++b)
        w.u2(2).vx(static_cast<uint32_t>(b)).vx(static_cast<uint32_t>(b + 1));
    w.end();
    w.chunk("PTAG").id("BNWT");
    // Tag b+1 is "bone<b>" because tag 0 is "Skin", so each bone polygon shares its name with its
    // weight map.
    for (int b = 0; b < bones; ++b)
        w.vx(static_cast<uint32_t>(b)).u2(static_cast<uint16_t>(b + 1));
    w.end();
    w.chunk("SURF").s0("Skin").s0("").subChunk("COLR").vec12(0.9f, 0.7f, 0.6f).vx(0).end().end();
    return w.file();
}

std::string threeDSGrid(std::size_t targetBytes)
{
    // The total cell count is split into objects whose side is the floor of the square root of the
    // cells left, clamped to 2..128. For 10 MB: 218089 cells become thirteen 128-sided objects,
    // then sides 71, 7, 2 and 2, overshooting by one cell.
    int cells = sideFor(targetBytes, THREEDS_CELL_BYTES);
    cells *= cells;
    ThreeDSWriter w;
    w.chunk(MAIN).chunk(EDITOR);
    greyMaterial(w);
    int object = 0;
    while (cells > 0) {
        const int side = std::min(MAX_3DS_SIDE, std::max(2, static_cast<int>(std::sqrt(static_cast<double>(cells)))));
        // Objects are spaced 129 units apart, the width of the largest object's points.
        threeDSObjectChunk(w, "grid" + std::to_string(object), side, side, static_cast<float>(object * (MAX_3DS_SIDE + 1)));
        cells -= side * side;
        ++object;
    }
    w.end().end();
    return w.bytes();
}

// The product (width + 1) × (height + 1) must fit 16 bits.
std::string threeDSObject(int width, int height)
{
    ThreeDSWriter w;
    w.chunk(MAIN).chunk(EDITOR);
    greyMaterial(w);
    threeDSObjectChunk(w, "grid", width, height, 0.0f);
    w.end().end();
    return w.bytes();
}
