/*
 * Builds the two-bone object through LwoWriter chunk by chunk: first the mesh layer with its
 * points, weight maps, faces and surface tags, then the skeleton layer, then the two surfaces. The
 * tag indexes that the PTAG chunks use are positions in the TAGS chunk.
 */
#include "SkinnedLwo.h"

#include "LwoWriter.h"

std::string twoBoneObject(float size)
{
    const float k = size;
    LwoWriter w;
    w.chunk("TAGS").s0("Green").s0("Red").s0("upper").s0("lower").end();
    w.chunk("LAYR").u2(1).u2(0).vec12(0, 0, 0).s0("mesh").end();
    w.chunk("PNTS");
    for (float x0 : {-0.8f, 0.4f})
        w.vec12(k * x0, k * -0.2f, 0)
            .vec12(k * (x0 + 0.4f), k * -0.2f, 0)
            .vec12(k * (x0 + 0.4f), k * 0.2f, 0)
            .vec12(k * x0, k * 0.2f, 0);
    w.end();
    w.chunk("VMAP").id("WGHT").u2(1).s0("upper").vx(0).f4(1).vx(1).f4(1).vx(2).f4(1).vx(3).f4(1).end();
    w.chunk("VMAP").id("WGHT").u2(1).s0("lower").vx(4).f4(1).vx(5).f4(1).vx(6).f4(1).vx(7).f4(1).end();
    // Corners clockwise seen from -z: LightWave's front, towards a camera at rest.
    w.chunk("POLS").id("FACE").u2(4).vx(0).vx(3).vx(2).vx(1).u2(4).vx(4).vx(7).vx(6).vx(5).end();
    // Face 0, on points 0 to 3, takes surface tag 0 (Green); face 1, on points 4 to 7, takes tag 1
    // (Red).
    w.chunk("PTAG").id("SURF").vx(0).u2(0).vx(1).u2(1).end();
    w.chunk("LAYR").u2(2).u2(0).vec12(0, 0, 0).s0("skeleton").end();
    w.chunk("PNTS").vec12(-k, 0, 0).vec12(0, 0, 0).vec12(k, 0, 0).end();
    // Bone 0 runs from point 1 to point 2 and BNWT ties it to tag 3, lower; bone 1 runs from point
    // 0 to point 1 and gets tag 2, upper.
    w.chunk("POLS").id("BONE").u2(2).vx(1).vx(2).u2(2).vx(0).vx(1).end();
    w.chunk("PTAG").id("BNWT").vx(0).u2(3).vx(1).u2(2).end();
    // Lit by the colour at full diffuse level, as unlit.
    for (const char* surface : {"Green", "Red"})
        w.chunk("SURF")
            .s0(surface)
            .s0("")
            .subChunk("COLR")
            .vec12(surface[0] == 'R' ? 1.0f : 0.0f, surface[0] == 'G' ? 1.0f : 0.0f, 0)
            .vx(0)
            .end()
            .subChunk("DIFF")
            .f4(1)
            .vx(0)
            .end()
            .end();
    return w.file();
}
