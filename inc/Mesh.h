#ifndef KELVO_MESH_H
#define KELVO_MESH_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "CommonObject.h"
#include "Exception.h"
#include "Factory.h"
#include "IndexMap.h"
#include "Surface.h"
#include "TextureCoordinate.h"
#include "TextureCoordinateMap.h"
#include "Triangle.h"
#include "TriangleIndex.h"
#include "TriangleNormalMap.h"
#include "UV.h"
#include "Vector.h"

class Environment;

// A mesh's triangles by index.
typedef IndexMap<Triangle> TriangleMap;

class MeshException : public Exception {
public:
    explicit MeshException(const std::string& message);
};

// Indexed points and triangles, each triangle drawn with the surface it names from the mesh's own
// surface library, with smoothed vertex normals and per-corner texture coordinates. Built by its
// owner (loaders, sprites, glyphs, the sky), prepared once by initialize and drawn in immediate
// mode; StaticMesh records the same drawing in a display list. Positions are in the mesh's local
// frame, placed by the CommonObject transform.
class Mesh : public CommonObject {
public:
    // owner: the scene whose texture manager, lighting switch and current surface the mesh uses;
    // not owned.
    explicit Mesh(Environment* owner);
    // Frees the mesh's own maps and the surfaces of its library.
    ~Mesh() override;

    // Stores position under the first free index from the running search start on. Taken by value,
    // in registers: a loader hands over each point it has just put together.
    int addPoint(Vector position);
    void setPoint(int index, const Vector& position);  // inserts or replaces
    // Room for so many more points and triangles, for a loader that knows how many come.
    void reserve(int pointCount, int triangleCount);
    // Throw MeshException for an index that holds no point.
    Point getPoint(int index) const;
    Vector getPointVector(int index) const;
    bool hasPoint(int index) const { return points.contains(index); }
    // The stored point in place, or null.
    const Point* findPoint(int index) const { return points.findValue(index); }
    const PointMap& getPoints() const { return points; }

    // A triangle of three point indices in winding order under the first free triangle index;
    // polygonIndex names the source polygon, -1 for none. Returns the triangle index.
    int addTriangle(int p0, int p1, int p2, int polygonIndex = -1);
    int addTriangle(const Triangle::PointIndices& points, int polygonIndex);
    // Three new points and a triangle of them.
    int addTriangle(const Vector& a, const Vector& b, const Vector& c);
    // Stores a copy under index, inserting or replacing it; a point of the replaced triangle that
    // the new one lacks no longer lists it.
    void setTriangle(int index, const Triangle& triangle);
    // The stored triangle, or null for an index that holds none. Changed through the mesh only,
    // which keeps its indices and recordings up to date.
    const Triangle* getTriangle(int index) const { return triangles.findValue(index); }
    // The surface that draws the triangle, and its smoothing group bit mask. False, changing
    // nothing, for an index that holds no triangle. In line: a loader names or groups every
    // triangle this way.
    bool setTriangleSurfaceName(int triangle, const std::string& name)
    {
        return changeTriangle(triangle, [&](Triangle& stored) { stored.setSurfaceName(name); });
    }
    bool setTriangleSurfaceName(int triangle, const Triangle::SurfaceName& name)
    {
        return changeTriangle(triangle, [&](Triangle& stored) { stored.setSurfaceName(name); });
    }
    bool setTriangleSmoothingGroup(int triangle, int mask)
    {
        return changeTriangle(triangle, [&](Triangle& stored) { stored.setSmoothingGroup(mask); });
    }
    bool hasTriangle(int index) const;
    const TriangleMap& getTriangles() const { return triangles; }
    int getTriangleCount() const { return static_cast<int>(triangles.size()); }
    // Ascending indices of the triangles cut from polygon, however the polygon was split; kept as
    // triangles are added, so a look-up does not walk the triangles. These look-ups are not const:
    // the index sorts the triangles added since its last look-up first.
    const std::vector<int>& getPolygonTriangles(int polygon);
    // The triangles that have point as a corner; empty when it has none.
    std::set<int> getPointTriangles(int point);
    // The same triangles, ascending, without a copy.
    const std::vector<int>& getPointTriangleList(int point);
    // Every triangle is drawn with the surface of that name.
    void setSurfaceName(const std::string& name);
    // The surface library, which owns its surfaces.
    Factory<Surface>& getSurfaces() { return surfaces; }
    const Factory<Surface>& getSurfaces() const { return surfaces; }

    // A UV for every triangle of point that has none yet, spread by initialize; not range-tested
    // here.
    void setPointTextureCoordinate(int point, const UV& uv);
    // A flat rectangle in the z = 0 plane from (left, bottom) to (right, top) showing a whole
    // image, its first row along the top edge: points lower left, lower right, upper right, upper
    // left, and two triangles wound clockwise as the viewer sees them (whoever draws it sets the
    // front face to match). Returns the index of the lower-left point.
    int addImageQuad(float left, float bottom, float right, float top);
    // Range-tested against the mesh's UV range: TextureCoordinateException when outside.
    void setTriangleTextureCoordinate(int triangle, int point, const UV& uv);
    void setTriangleTextureCoordinates(int triangle, const TextureCoordinate& coordinates);
    TextureCoordinateMap getTextureCoordinateMap() const;
    // Whether uv lies inside the mesh's UV range, as every coordinate a triangle takes must.
    bool isTextureCoordinateInRange(const UV& uv) const { return textureCoordinates.isInRange(uv); }
    // The triangle's corner UVs in place, or null when it has none.
    const TextureCoordinate* findTriangleTextureCoordinates(int triangle) const;
    void setTextureCoordinateMap(const TextureCoordinateMap& map);
    TriangleNormalMap getTriangleNormalMap() const;
    // The triangle's corner normals in place, or null before initialize has made them.
    const PointNormalMap* findTrianglePointNormals(int triangle) const;

    // Per-point UVs projected onto a plane through the named surface's texture centre and size:
    // axis 0 maps (z, y), 1 (x, z), 2 (x, y). Replaces every triangle's coordinates. Throws the
    // library's not-found error, and MeshException for another axis or a texture size of 0 along
    // the plane.
    void calcPlanarMapping(const std::string& surfaceName, int axis);
    // Per-corner UVs of the named surface's triangles from the direction of each corner seen from
    // the origin, the seam closed by moving a corner across it. Replaces every triangle's
    // coordinates.
    void calcSphericalMapping(const std::string& surfaceName);

    // The box around the corners of all triangles; (0, 0, 0) twice without triangles.
    void getBoundingBox(Vector& min, Vector& max) const;

    void setDrawBoundingBox(bool on) { drawBoundingBox = on; }
    void setDrawNormals(bool on) { drawNormals = on; }
    bool isTextured() const { return textured; }
    // Whether render draws more than the triangles: wireframe, normals or the bounding box.
    bool drawsDebugLines() const { return drawWireframe || drawNormals || drawBoundingBox; }

    // Face normals of every triangle; a triangle without one gets (0, 0, 1), counted in one
    // warning.
    void calcFaceNormals();
    // For a mesh whose frame is worked out elsewhere (a skinned actor's, every frame), each in
    // the order of indices: point indices[i] moves to positionOf(i), or triangle indices[i] takes
    // normalOf(i) as its face normal. The values are asked for as they are stored, so working
    // them out and storing them is one pass. Throws MeshException for an index that holds
    // nothing, with the entries before it changed.
    template <typename PositionOf>
    void movePoints(const std::vector<int>& indices, PositionOf positionOf)
    {
        storeEach(points, indices, "movePoints", "point",
                  [&](Point& point, std::size_t i) { point = positionOf(i); });
    }
    template <typename NormalOf>
    void setFaceNormals(const std::vector<int>& indices, NormalOf normalOf)
    {
        storeEach(triangles, indices, "setFaceNormals", "triangle",
                  [&](Triangle& triangle, std::size_t i) { triangle.setNormal(normalOf(i)); });
    }
    // That warning, for count triangles without a face normal; nothing for none.
    void reportZeroFaceNormals(int count) const;
    // The normal of every triangle corner: the mean of the face normals of the point's triangles
    // whose smoothing groups share a bit with this triangle's, not normalised again. Time linear
    // in the corners: once more than 64 groups meet at one point (no modelled surface does), that
    // point's further groups count a triangle once for every bit it shares.
    void calcVertexNormals();
    // Spreads the per-point UVs onto the triangles that have none for the point; the mesh draws
    // textured only when then every triangle has coordinates.
    void initializeTextureCoordinates();

    // The "metal" surface's reflection map, normals, texture coordinates. Throws what loading
    // the reflection map or an out-of-range UV throws.
    void initialize() override;
    // Immediate mode; time is not used. Initialises first when needed. A mesh that is not textured
    // draws its surfaces' materials without their textures. Throws MeshException for a missing
    // surface, missing coordinates or an OpenGL error; the matrix stack is left as it was found and
    // no surface active.
    void render(double time) override;
    std::string toString() const override;

    // Draws every triangle as a wireframe; nothing sets it.
    static bool drawWireframe;

    // Holds drawingChanged back while it lives: the changes made to the mesh meanwhile are told
    // once, when the outermost batch goes. For a loader that changes every triangle in turn.
    class ChangeBatch {
    public:
        explicit ChangeBatch(Mesh& mesh) : mesh(mesh) { ++mesh.openBatches; }
        ~ChangeBatch()
        {
            if (--mesh.openBatches == 0 && mesh.changedInBatch) {
                mesh.changedInBatch = false;
                mesh.drawingChanged();
            }
        }
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        Mesh& mesh;
    };

protected:
    // Called after every change of the points, triangles, surface names or texture coordinates
    // (once for a batch of them), so that a mesh that keeps a recording of its drawing can drop
    // it. Nothing here.
    virtual void drawingChanged() {}

    Environment* owner;  // not owned

private:
    // drawingChanged now, or when the open batches close.
    void changed()
    {
        if (openBatches > 0)
            changedInBatch = true;
        else
            drawingChanged();
    }
    const Point& pointAt(int index, const char* operation) const;
    // Calls store(entry of indices[i], i) for every i in order, then changed; operation
    // and entry (a "point" or "triangle") name an index that holds nothing in the exception.
    template <typename Value, typename Store>
    void storeEach(IndexMap<Value>& map, const std::vector<int>& indices, const char* operation, const char* entry,
                   Store store)
    {
        // The entry a few places on is fetched while this one is worked out: each look-up
        // reads its entry, and one that waited for memory held up the whole loop.
        const std::size_t ahead = 8;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            if (i + ahead < indices.size())
                map.prefetch(indices[i + ahead]);
            Value* value = map.findValue(indices[i]);
            if (!value)
                refuseMissing(operation, entry, indices[i]);
            store(*value, i);
        }
        changed();
    }
    // Throws MeshException: operation found no entry (a "point" or "triangle") at index.
    [[noreturn]] void refuseMissing(const char* operation, const char* entry, int index) const;
    // Notes triangle index under each of its corners p0, p1, p2.
    void registerTriangle(int index, int p0, int p1, int p2);
    // Applies change to the stored triangle and tells changed; false for an index that
    // holds no triangle.
    template <typename Change>
    bool changeTriangle(int index, Change change)
    {
        Triangle* stored = triangles.findValue(index);
        if (!stored)
            return false;
        change(*stored);
        changed();
        return true;
    }
    void drawTriangles();
    void renderBoundingBox() const;
    // Texturing off, and lighting while the scene is lit, around unlit debug drawing.
    void beginUnlit() const;
    void endUnlit() const;

    PointMap points;
    TriangleMap triangles;
    TriangleIndex pointTriangles;    // point index -> the triangles registered with it
    TriangleIndex polygonTriangles;  // polygon index -> its triangles
    // Per-point UVs waiting for initialize, by point: a table indexed by the point, so that a map
    // listing its points in any order stores each without moving the others.
    IndexMap<UV> pointTextureCoordinates;
    TextureCoordinateMap textureCoordinates;      // per triangle corner
    TriangleNormalMap vertexNormals;              // per triangle corner
    Factory<Surface> surfaces;
    bool drawBoundingBox;
    bool textured;  // every triangle had coordinates at the last initialize
    bool drawNormals;
    int nextPointIndex;     // where the search for a free point index starts
    int nextTriangleIndex;  // where the search for a free triangle index starts
    int openBatches;        // ChangeBatches alive
    bool changedInBatch;    // a change held back by them
};

#endif
