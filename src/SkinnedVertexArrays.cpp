/*
 * Flattens a mesh into index arrays once and then skins it each frame. build walks the mesh's
 * points, bone weights, triangles and smoothing groups and turns them into flat arrays. blend uses
 * those arrays to move the points by the bones' world matrices, writes the points and face normals
 * back into the mesh, and fills per-vertex position and normal arrays. draw hands those arrays to
 * OpenGL in runs of consecutive triangles that share a surface. build must succeed before blend,
 * and blend must run before draw, because draw reads what blend last wrote.
 */
#include "SkinnedVertexArrays.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <set>

#include "Bone.h"
#include "Environment.h"
#include "GLErrors.h"
#include "Log.h"
#include "Mesh.h"
#include "PointBoneWeightTable.h"
#include "StringUtil.h"
#include "Surface.h"
#include "TextureCoordinate.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

namespace {
// Writes v as three floats at slot at of a flat array, so at 2 fills out[6], out[7] and out[8];
// out must already hold at least 3 * (at + 1) floats.
void put(std::vector<float>& out, int at, const Vector& v)
{
    out[3 * at] = v.x;
    out[3 * at + 1] = v.y;
    out[3 * at + 2] = v.z;
}
}

SkinnedVertexArrays::SkinnedVertexArrays() : triangleCount(0)
{
}

// Every member returns to its default-constructed state, so a build that gives up part-way leaves
// nothing half-filled.
void SkinnedVertexArrays::clear()
{
    *this = SkinnedVertexArrays();
}

// Returns false with everything cleared for a debug-line mesh, a mesh without triangles, a
// triangle whose surface is not in the mesh's library, a textured mesh's triangle without
// coordinates, or a corner naming a point the mesh does not list.
bool SkinnedVertexArrays::build(Mesh& mesh, const PointMap& rest, const PointBoneWeightTable& table,
                                const std::map<std::string, Bone*>& boneNames)
{
    clear();
    if (mesh.drawsDebugLines() || mesh.getTriangleCount() == 0)
        return false;

    // Each distinct Bone pointer gets one slot, in the order it is first met; bones, pivots and
    // frames share that numbering.
    std::map<const Bone*, int> boneSlots;
    std::map<int, int> pointSlots;  // the mesh's point index -> its place in the arrays
    // Points take slots in the map's key order; pointIndices keeps the mesh index of each slot so
    // that blend can hand the slots back through movePoints.
    for (const auto& entry : mesh.getPoints()) {
        const int slot = static_cast<int>(points.size());
        pointSlots[entry.first] = slot;
        pointIndices.push_back(entry.first);
        points.push_back(entry.second.toVector());
        // Point p's weights lie in weights[weightStart[p]] up to weightStart[p + 1]; the sentinel
        // pushed after the loop closes the last range, so two points with 2 and 0 weights give 0,
        // 2, 2.
        weightStart.push_back(static_cast<int>(weights.size()));
        const PointMap::const_iterator restPoint = rest.find(entry.first);
        const PointBoneWeightMap* pointWeights = table.find(entry.first);
        restPoints.push_back(restPoint == rest.end() ? Vector() : restPoint->second.toVector());
        // No rest position makes the point KEPT, so blend leaves it where build found it; rest and
        // weights make it BOUND; rest alone makes it UNBOUND, moved by the single matrix handed to
        // blend.
        if (restPoint == rest.end()) {
            kinds.push_back(KEPT);
        } else if (pointWeights && pointWeights->getBoneCountClass() > 0) {
            kinds.push_back(BOUND);
            // As PointBoneWeightMap::blend sums them: in name order, bones the actor lacks left out.
            for (const auto& weight : pointWeights->getWeights()) {
                const auto bone = boneNames.find(weight.first);
                if (bone == boneNames.end() || !bone->second)
                    continue;
                // emplace returns the slot already held when the bone was seen before; only a
                // first sighting adds to bones and pivots.
                const auto known = boneSlots.emplace(bone->second, static_cast<int>(bones.size()));
                if (known.second) {
                    bones.push_back(bone->second);
                    pivots.push_back(bone->second->getPivot());
                }
                weights.push_back(Weight{known.first->second, weight.second});
            }
        } else {
            kinds.push_back(UNBOUND);
        }
    }
    weightStart.push_back(static_cast<int>(weights.size()));
    // One world matrix per bone slot, refreshed at the start of each blend.
    frames.resize(bones.size());

    // Slots follow the same key order as the loop below, so a triangle's slot equals its place t
    // in faceNormals and in cornerPoints / 3.
    std::map<int, int> triangleSlots;  // the mesh's triangle index -> its place in the arrays
    for (const auto& entry : mesh.getTriangles())
        triangleSlots.emplace(entry.first, static_cast<int>(triangleSlots.size()));
    // Corners that share a point and a smoothing group average the same face normals: one set each.
    std::map<std::pair<int, int>, int> smoothingSets;
    std::vector<int> cornerSmoothing;  // per corner, its smoothing set
    std::vector<UV> cornerUV;          // per corner
    const bool textured = mesh.isTextured();
    for (const auto& entry : mesh.getTriangles()) {
        const int index = entry.first;
        const Triangle& triangle = entry.second;
        Factory<Surface>& library = mesh.getSurfaces();
        Surface* surface = library.exists(triangle.getSurfaceName()) ? library.find(triangle.getSurfaceName()) : nullptr;
        const TextureCoordinate* coordinates = mesh.findTriangleTextureCoordinates(index);
        if (!surface || (textured && !coordinates)) {
            clear();
            return false;
        }
        ++triangleCount;
        triangleIndices.push_back(index);
        const int group = triangle.getSmoothingGroup();
        for (int corner = 0; corner < 3; ++corner) {
            const int point = triangle.getPoint(corner);
            const auto slot = pointSlots.find(point);
            if (slot == pointSlots.end()) {
                clear();
                return false;
            }
            cornerPoints.push_back(slot->second);
            // Set numbers are handed out in first-seen order, and smoothStart grows only when a
            // set is new, so smoothStart[s] opens set s. Neighbours are the point's triangles
            // whose groups share any bit with this group, so group 0 gives an empty set.
            const auto made = smoothingSets.emplace(std::make_pair(point, group), static_cast<int>(smoothingSets.size()));
            if (made.second) {
                smoothStart.push_back(static_cast<int>(smoothTriangles.size()));
                for (int other : mesh.getPointTriangleList(point)) {
                    const auto neighbour = triangleSlots.find(other);
                    if (neighbour == triangleSlots.end())
                        continue;
                    if ((mesh.getTriangles().at(other).getSmoothingGroup() & group) != 0)
                        smoothTriangles.push_back(neighbour->second);
                }
            }
            cornerSmoothing.push_back(made.first->second);
            // A mesh that is not textured gives every corner the zero coordinate, so its corners
            // differ only by point and normal.
            cornerUV.push_back(coordinates ? coordinates->getCoordinate(point) : UV::zero());
        }
        // A new run starts whenever the surface changes. The count was already raised, so the
        // third triangle has count 3 and starts its run at corner 6. The mesh index is kept for
        // error messages.
        if (runs.empty() || runs.back().surface != surface)
            runs.push_back(Run{surface, 3 * (triangleCount - 1), 0, index});
        runs.back().cornerCount += 3;
    }
    // Sentinel closing the last set's range in smoothTriangles.
    smoothStart.push_back(static_cast<int>(smoothTriangles.size()));

    // A corner of a smoothing set that averages no triangle takes its own face normal, so it
    // shares its vertex with no other triangle. Coordinates are matched by their bits.
    std::map<std::tuple<int, int, std::uint32_t, std::uint32_t>, unsigned> vertices;
    for (std::size_t c = 0; c < cornerPoints.size(); ++c) {
        const int set = cornerSmoothing[c];
        const int triangle = static_cast<int>(c / 3);
        // A non-negative key names a smoothing set; an empty set gets -1 - triangle instead, which
        // is distinct for each triangle (triangle 4 gives -5) and which blend decodes back into
        // faceNormals[4].
        const int normal = smoothStart[set + 1] > smoothStart[set] ? set : -1 - triangle;
        std::uint32_t u, v;
        std::memcpy(&u, &cornerUV[c].u, sizeof u);
        std::memcpy(&v, &cornerUV[c].v, sizeof v);
        // Corners with the same point, normal key and coordinate bits reuse one vertex;
        // cornerVertex becomes the index list that glDrawElements reads.
        const auto made = vertices.emplace(std::make_tuple(cornerPoints[c], normal, u, v),
                                           static_cast<unsigned>(vertexPoint.size()));
        if (made.second) {
            vertexPoint.push_back(cornerPoints[c]);
            vertexNormal.push_back(normal);
            vertexUVs.push_back(cornerUV[c].u);
            vertexUVs.push_back(cornerUV[c].v);
        }
        cornerVertex.push_back(made.first->second);
    }
    faceNormals.resize(static_cast<std::size_t>(triangleCount));
    smoothNormals.resize(smoothingSets.size());
    vertexPositions.resize(vertexPoint.size() * 3);
    vertexNormals.resize(vertexPoint.size() * 3);
    return true;
}

// Moves the points, remakes the face and smoothed normals, and fills vertexPositions and
// vertexNormals. Returns how many triangles were degenerate and took the fallback normal.
int SkinnedVertexArrays::blend(const Matrix& unbound, Mesh& mesh)
{
    // Each bone's world matrix is fetched once per call, however many weights name it.
    for (std::size_t b = 0; b < bones.size(); ++b)
        frames[b] = bones[b]->getWorldMatrix();
    // The same arithmetic, in the same order, as PointBoneWeightMap::blend and Vector::transform.
    mesh.movePoints(pointIndices, [&](std::size_t p) -> const Vector& {
        switch (kinds[p]) {
        case KEPT:
            break;
        case UNBOUND: {
            Vector point = restPoints[p];
            point.transform(unbound);
            points[p] = point;
            break;
        }
        case BOUND: {
            Vector result;
            // Each weight moves the rest point, taken relative to its bone's pivot, by that bone's
            // frame, and adds the result scaled by the weight; the order is the one build stored.
            for (int w = weightStart[p]; w < weightStart[p + 1]; ++w) {
                Vector v = restPoints[p] - pivots[weights[w].bone];
                v.transform(frames[weights[w].bone]);
                result += v * weights[w].weight;
            }
            points[p] = result;
            break;
        }
        }
        return points[p];
    });

    // As Triangle::calcNormal and Mesh::calcFaceNormals make them.
    int zeroNormals = 0;
    // The normal is the cross product (c1 - c0) x (c2 - c0), so edges a = (1,0,0) and b = (0,1,0)
    // give (0,0,1) with length 1.
    mesh.setFaceNormals(triangleIndices, [&](std::size_t t) -> const Vector& {
        const Vector& c0 = points[cornerPoints[3 * t]];
        const Vector a = points[cornerPoints[3 * t + 1]] - c0;
        const Vector b = points[cornerPoints[3 * t + 2]] - c0;
        const Vector n(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
        const float length = n.length();
        // The negated comparison also catches a NaN length; a degenerate triangle faces +Z and is
        // counted.
        if ((n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) || !(length > 0.0f) || !std::isfinite(length)) {
            faceNormals[t] = Vector(0.0f, 0.0f, 1.0f);
            ++zeroNormals;
        } else {
            faceNormals[t] = n / length;
        }
        return faceNormals[t];
    });

    // As Mesh::calcVertexNormals: the mean of the face normals in triangle order, not normalised.
    for (std::size_t s = 0; s + 1 < smoothStart.size(); ++s) {
        Vector sum;
        for (int i = smoothStart[s]; i < smoothStart[s + 1]; ++i)
            sum += faceNormals[smoothTriangles[i]];
        const int count = smoothStart[s + 1] - smoothStart[s];
        smoothNormals[s] = count > 0 ? sum / static_cast<float>(count) : Vector();
    }
    for (std::size_t v = 0; v < vertexPoint.size(); ++v) {
        const int normal = vertexNormal[v];
        put(vertexPositions, static_cast<int>(v), points[vertexPoint[v]]);
        put(vertexNormals, static_cast<int>(v), normal >= 0 ? smoothNormals[normal] : faceNormals[-1 - normal]);
    }
    return zeroNormals;
}

// Immediate mode lets the surface's texCoord give every texture unit its coordinate for each
// corner, which a single coordinate array cannot.
void SkinnedVertexArrays::drawRunImmediate(const Run& run) const
{
    glBegin(GL_TRIANGLES);
    for (int c = run.firstCorner; c < run.firstCorner + run.cornerCount; ++c) {
        const unsigned v = cornerVertex[c];
        run.surface->texCoord(vertexUVs[2 * v], vertexUVs[2 * v + 1]);
        glNormal3fv(&vertexNormals[3 * v]);
        glVertex3fv(&vertexPositions[3 * v]);
    }
    glEnd();
}

// The array pointers point into member vectors, so those vectors must not be resized while a draw
// is in progress.
void SkinnedVertexArrays::draw(const std::string& meshName, bool textured, Environment* scene)
{
    if (empty())
        return;
    // Errors pending before the mesh draws are not the mesh's.
    clearPendingGLErrors();
    // The coordinate array is switched on per run, only for a textured mesh whose surface uses
    // exactly one unit.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertexPositions.data());
    glNormalPointer(GL_FLOAT, 0, vertexNormals.data());
    glTexCoordPointer(2, GL_FLOAT, 0, vertexUVs.data());
    // Runs on both the normal and the error path: client arrays are switched off, the scene's
    // current surface is disabled, and GL_TEXTURE_2D is turned back on for a mesh that is not
    // textured.
    const auto finish = [&]() {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        Surface* current = scene->getCurrentSurface();
        if (current)
            current->disable();
        if (!textured)
            glEnable(GL_TEXTURE_2D);
    };
    // suspendTextures is called once each time the surface changes, not once for every run.
    const Surface* lastEnabled = nullptr;
    for (const Run& run : runs) {
        run.surface->enable();
        // Without coordinates a texture would show one texel of wherever the last coordinate
        // pointed: a mesh that is not textured draws its surfaces' materials only.
        if (!textured && run.surface != lastEnabled)
            run.surface->suspendTextures();
        lastEnabled = run.surface;
        const std::size_t units = run.surface->getTextures().size();
        if (textured && units > 1) {
            // One coordinate for every unit in use, as the surface hands them out.
            drawRunImmediate(run);
        } else {
            if (textured && units == 1)
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            else
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDrawElements(GL_TRIANGLES, run.cornerCount, GL_UNSIGNED_INT, &cornerVertex[run.firstCorner]);
        }
        // Checked after each run, so a failure names that run's first triangle.
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            // Worded as the mesh's own drawing reports it: its error, wrapped as its render wraps it.
            const std::string message = "render() - OpenGL error \"" +
                                        std::string(reinterpret_cast<const char*>(gluErrorString(error))) +
                                        "\" while drawing triangle #" + ::toString(run.firstTriangle) +
                                        " from object " + quoted(meshName) + ".";
            KELVO_LOG(LogLevel::error) << message << logEnd;
            finish();
            throw MeshException("render(" + quoted(meshName) + ") - Failed to render triangles. " +
                                formatExceptionMessage("MeshException", message));
        }
    }
    // The current normal and coordinate are left as drawing the last corner one by one leaves them.
    const unsigned last = cornerVertex.back();
    glNormal3fv(&vertexNormals[3 * last]);
    if (textured)
        runs.back().surface->texCoord(vertexUVs[2 * last], vertexUVs[2 * last + 1]);
    finish();
}
