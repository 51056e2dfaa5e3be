/*
 * Sorts an actor's triangles by the bones that weight their corners, then draws the resulting
 * meshes. On first render, and again after addBone clears prepared, initialize drops weights that
 * name no bone, normalizes each point's weights and sends every triangle to one place. A triangle
 * whose corners share no bone goes to the rigid base mesh, one with a single bone goes to that
 * bone's static mesh, and one with several bones goes to the skinned mesh. render draws the rigid
 * mesh, then each root bone, and last the skinned mesh, whose points are blended each frame into
 * eye space and drawn under an identity modelview.
 */
#include "Actor.h"

#include <GL/gl.h>

#include "Environment.h"
#include "GLMatrixScope.h"
#include "Log.h"
#include "Matrix.h"
#include "PolygonTriangulation.h"
#include "StringUtil.h"
#include "Surface.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

namespace {

// Guards debug-only loops so their strings are built only when the log would keep them.
bool debugging()
{
    return Log::getInstance()->getLevel() >= LogLevel::debug;
}

std::string twoDecimals(float value)
{
    return ::toString(static_cast<double>(value));
}
}

// prepared starts false so the first render runs initialize; the factory name is the one reported
// if a bone mesh name clashes.
Actor::Actor(Environment* owner)
    : Mesh(owner), prepared(false), staticMeshes("Actor::Factory<StaticMesh>"), rigidBaseMesh(owner),
      skinnedMesh(owner), enabled(true)
{
}

Actor::~Actor() = default;

std::vector<int> Actor::addPolygon(const int* points, int count, int polygonIndex)
{
    std::vector<int> made;
    addPolygonTriangles(points, count, polygonIndex, &made);
    return made;
}

// Returns the number of triangles added and appends their indices to made when given; a null or
// short list adds none.
int Actor::addPolygonTriangles(const int* points, int count, int polygonIndex, std::vector<int>* made)
{
    if (!points || count < 3)
        return 0;
    // A triangle is its own fan: only a larger polygon needs its corners' places to be cut.
    if (count == 3) {
        // The corners go in as 0, 2, 1, the reverse of their listed order.
        const int triangle = addTriangle(points[0], points[2], points[1], polygonIndex);
        if (made)
            made->push_back(triangle);
        return 1;
    }
    // A corner without a point has no place to cut by: such a polygon gets the plain fan.
    polygonCorners.clear();
    // The loop stops at the first corner with no point, so the size check below falls through to
    // the fan. Example: a pentagon whose fourth point is missing leaves 3 corners, 3 is not 5, so
    // it gets the fan.
    for (int i = 0; i < count; ++i) {
        const Point* point = findPoint(points[i]);
        if (!point)
            break;
        polygonCorners.push_back(point->toVector());
    }
    const std::vector<PolygonTriangulation::Corners>& pieces =
        static_cast<int>(polygonCorners.size()) == count ? triangulation.cut(polygonCorners.data(), count)
                                                         : triangulation.cutFan(count);
    if (triangulation.metWorkLimit())
        KELVO_LOG(LogLevel::warning) << "addPolygonTriangles() - Polygon " << ::toString(polygonIndex) << " of object "
                                     << quoted(name) << " is cut into the fan from its first corner: its "
                                     << ::toString(count)
                                     << " corners, many of them in one place, take too long to cut along its outline."
                                     << logEnd;
    for (const PolygonTriangulation::Corners& piece : pieces) {
        // A piece holds places in points, not point ids, so each place is mapped through points.
        const int triangle = addTriangle(points[piece[0]], points[piece[1]], points[piece[2]], polygonIndex);
        if (made)
            made->push_back(triangle);
    }
    return static_cast<int>(pieces.size());
}

int Actor::addBone(const Vector& start, const Vector& end)
{
    // Adding a bone clears prepared, so the next render sorts the triangles again with the new
    // bone.
    bones.emplace_back(new Bone(start, end));
    prepared = false;
    return static_cast<int>(bones.size()) - 1;
}

Bone* Actor::getBone(int index) const
{
    if (index < 0 || index >= static_cast<int>(bones.size()))
        return nullptr;
    return bones[static_cast<std::size_t>(index)].get();
}

void Actor::setBoneName(int index, const std::string& name)
{
    Bone* bone = getBone(index);
    if (!bone) {
        KELVO_LOG(LogLevel::warning) << "setBoneName() - Actor " << quoted(this->name)
                     << " has no bone " << ::toString(index) << " to name " << quoted(name) << "." << logEnd;
        return;
    }
    bone->setName(name);
    // boneNames lets weight maps find a bone by the name given here, alongside the bone's own
    // name.
    boneNames[name] = bone;
}

Bone* Actor::findBone(const std::string& name) const
{
    for (const auto& bone : bones)
        if (bone->getName() == name)
            return bone.get();
    return nullptr;
}

void Actor::addPointWeight(int point, const std::string& bone, float weight)
{
    pointWeights.add(point, bone, weight);
}

void Actor::collectRootBones()
{
    // Rebuilt on each call from bones that have no parent.
    rootBones.clear();
    for (const auto& bone : bones)
        if (!bone->getParent())
            rootBones.push_back(bone.get());
}

void Actor::printBoneHierarchy(int depth)
{
    collectRootBones();
    KELVO_LOG(LogLevel::info) << "printBoneHierarchy() - Printing bone hierarchy: ("
                 << ::toString(static_cast<int>(rootBones.size())) << " root bones)" << logEnd;
    for (const Bone* bone : rootBones)
        bone->printHierarchy(depth);
}

std::string Actor::toString() const
{
    return Mesh::toString() + "\n Actor::toString() - Bone group. " + ::toString(getBoneCount()) + " bones.";
}

void Actor::initialize()
{
    Mesh::initialize();
    // Must run before skinnedArrays.build, which reads the skinned mesh that cpPolToBones fills.
    cpPolToBones();
    collectRootBones();
    for (const auto& bone : bones)
        bone->CommonObject::initialize();
    prepared = true;
    rigidBaseMesh.initialize();
    // The blended points already hold the camera: the skinned mesh is drawn without a transform.
    skinnedMesh.setTransformEnabled(false);
    skinnedMesh.initialize();
    // Built from the actor's rest points and weights, after the skinned mesh holds its triangles
    // and is initialized.
    skinnedArrays.build(skinnedMesh, getPoints(), pointWeights, boneNames);
    KELVO_LOG(LogLevel::debug) << "initialize() - Actor " << quoted(name)
                 << " Triangles: " << ::toString(skinnedMesh.getTriangleCount()) << " skinned, "
                 << ::toString(rigidBaseMesh.getTriangleCount()) << " rigid, "
                 << ::toString(getTriangleCount()) << " total." << logEnd;
}

void Actor::render(double time)
{
    if (!enabled)
        return;
    if (!prepared)
        initialize();
    if (rigidBaseMesh.getTriangleCount() > 0)
        rigidBaseMesh.render(time);
    for (Bone* bone : rootBones)
        bone->render(time);
    if (skinnedMesh.getTriangleCount() > 0)
        renderSkinned(time);
}

void Actor::copyUVRange(Mesh& target) const
{
    // The target keeps its other map settings but takes the actor's UV range, so copied
    // coordinates map the same way.
    const TextureCoordinateMap own = getTextureCoordinateMap();
    TextureCoordinateMap map = target.getTextureCoordinateMap();
    map.setRange(own.getMin(), own.getMax());
    target.setTextureCoordinateMap(map);
}

void Actor::dropUnknownBoneWeights()
{
    // A weight map that names no bone (LightWave uses weight maps for more than skinning) binds
    // nothing: blending and the per-bone meshes need the bone.
    std::map<std::string, int> unknown;  // bone name -> points weighted to it
    // A bone counts as known when boneNames holds it or a bone currently carries that name;
    // unknown holds, per unknown name, how many points weight it.
    for (const auto& entry : pointWeights.getMaps())
        for (const auto& weight : entry.second.getWeights())
            if (boneNames.find(weight.first) == boneNames.end() && !findBone(weight.first))
                ++unknown[weight.first];
    for (const auto& entry : unknown) {
        // Each unknown name is removed from every point's map before the warning is logged.
        for (const auto& point : pointWeights.getMaps())
            pointWeights.get(point.first).removeWeight(entry.first);
        KELVO_LOG(LogLevel::warning) << "cpPolToBones() - Actor " << quoted(name)
                     << " has no bone " << quoted(entry.first) << "; its weights on "
                     << ::toString(entry.second) << " points are ignored." << logEnd;
    }
}

void Actor::cpPolToBones()
{
    copyUVRange(rigidBaseMesh);
    copyUVRange(skinnedMesh);
    dropUnknownBoneWeights();
    for (const auto& entry : getPoints()) {
        // A point without weights gets no map: an empty one for every point costs more than the point.
        if (pointWeights.find(entry.first))
            pointWeights.get(entry.first).normalize();
        if (debugging()) {
            std::string list;
            if (const PointBoneWeightMap* weights = pointWeights.find(entry.first))
                for (const auto& weight : weights->getWeights())
                    list += " [" + clipped(weight.first) + ", " + twoDecimals(weight.second) + "]";
            KELVO_LOG(LogLevel::debug) << "cpPolToBones() - Point " << ::toString(entry.first)
                         << ": (" << entry.second.toVector().toString() << ") has weights: " << list << logEnd;
        }
    }
    // Every triangle is sorted once; the meshes get only copies, and the actor keeps its own
    // triangles.
    for (const auto& entry : getTriangles())
        addToBones(entry.first);
}

void Actor::addToBones(int triangle)
{
    const Triangle* t = getTriangle(triangle);
    if (!t)
        return;
    // Example: corners weighted to {arm}, {arm} and {} give the single bone arm and a bone mesh,
    // while {arm}, {hand} and {} give two bones and the skinned mesh.
    const PointBoneWeightMap bonesOfTriangle =
        pointWeights.getBoneUnion(t->getPoint(0), t->getPoint(1), t->getPoint(2));
    switch (bonesOfTriangle.getBoneCountClass()) {
    case 0:
        KELVO_LOG(LogLevel::debug) << "addToBones() - Triangle " << ::toString(triangle)
                     << ": Empty (leave here)" << logEnd;
        addToRigidBaseMesh(triangle);
        break;
    case 1: {
        const std::string& bone = bonesOfTriangle.getWeights().begin()->first;
        KELVO_LOG(LogLevel::debug) << "addToBones() - Triangle " << ::toString(triangle)
                     << ": Rigid, Attach to " << clipped(bone) << logEnd;
        addToBoneMesh(triangle, bone);
        break;
    }
    default:
        if (debugging()) {
            std::string list;
            for (const auto& weight : bonesOfTriangle.getWeights())
                list += "[" + clipped(weight.first) + " " + twoDecimals(weight.second) + "] ";
            KELVO_LOG(LogLevel::debug) << "addToBones() - Triangle " << ::toString(triangle)
                         << ": Skinned, bound to " << list << logEnd;
        }
        addToSkinnedMesh(triangle);
        break;
    }
}

void Actor::copyTriangle(Mesh& target, int triangle, const Vector& offset)
{
    // The triangle must exist; addToBones has already checked the ids it passes.
    const Triangle& t = *getTriangle(triangle);
    for (int corner = 0; corner < 3; ++corner) {
        const int point = t.getPoint(corner);
        // A point shared by several triangles is copied once, shifted by offset into the target's
        // frame.
        if (!target.hasPoint(point))
            target.setPoint(point, getPointVector(point) - offset);
    }
    target.setTriangle(triangle, t);
    if (const TextureCoordinate* coordinates = findTriangleTextureCoordinates(triangle))
        target.setTriangleTextureCoordinates(triangle, *coordinates);
    const std::string& surfaceName = t.getSurfaceName();
    Factory<Surface>& library = target.getSurfaces();
    // A copy of the actor's own surface: the loader gives the actor every surface its triangles name.
    if (!library.exists(surfaceName))
        library.add(surfaceName, *getSurfaces().find(surfaceName));
}

void Actor::addToRigidBaseMesh(int triangle)
{
    // The name is set when the first triangle arrives, so an actor with no unweighted triangles
    // leaves it unnamed.
    if (rigidBaseMesh.getTriangleCount() == 0)
        rigidBaseMesh.setName("rigidbasemesh_" + name);
    copyTriangle(rigidBaseMesh, triangle, Vector());
}

void Actor::addToBoneMesh(int triangle, const std::string& boneName)
{
    // Looks first for a bone carrying the name, then for one registered under it by setBoneName.
    Bone* bone = findBone(boneName);
    if (!bone) {
        const auto registered = boneNames.find(boneName);
        if (registered != boneNames.end())
            bone = registered->second;
    }
    if (!bone) {
        // Only reachable for a bone that lost its name after the weights were checked.
        addToRigidBaseMesh(triangle);
        return;
    }
    StaticMesh* mesh = getBoneMesh(boneName);
    if (!mesh) {
        const std::string meshName = boneName + "Mesh";
        // A mesh already stored under this name but not listed for this bone is refused rather
        // than replaced.
        if (staticMeshes.exists(meshName))
            throw ComponentAlreadyExistsException(staticMeshes.getFactoryName(),
                                                  "create() - Unable to create new component. Component " +
                                                      quoted(meshName) + " already exists in this factory!.");
        // The factory owns the mesh; boneMeshes and the bone keep plain pointers to it.
        mesh = staticMeshes.store(meshName, std::make_unique<StaticMesh>(owner));
        mesh->setName(meshName);
        boneMeshes[boneName] = mesh;
        copyUVRange(*mesh);
        bone->setAttachedMesh(mesh);
    }
    // The bone draws its mesh in its own frame, whose origin is its pivot at rest.
    copyTriangle(*mesh, triangle, bone->getPivot());
}

void Actor::addToSkinnedMesh(int triangle)
{
    copyTriangle(skinnedMesh, triangle, Vector());
}

StaticMesh* Actor::getBoneMesh(const std::string& bone) const
{
    const auto it = boneMeshes.find(bone);
    return it == boneMeshes.end() ? nullptr : it->second;
}

void Actor::renderSkinned(double time)
{
    if (skinnedMesh.getTriangleCount() == 0)
        return;
    // A corner bound to no bone stays where the actor itself puts it: the blended points are in
    // eye space, so it goes through the actor's own modelview, read once a frame.
    float actorFrame[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, actorFrame);
    const Matrix unbound(actorFrame);
    // The per-point path below stands in when there are no prepared arrays or when debug lines are
    // drawn.
    if (skinnedArrays.empty() || skinnedMesh.drawsDebugLines()) {
        renderSkinnedMesh(time, unbound);
        return;
    }
    skinnedMesh.reportZeroFaceNormals(skinnedArrays.blend(unbound, skinnedMesh));
    const GLMatrixScope matrix;
    // The blended points are already in eye space, so any further modelview would move them twice.
    glLoadIdentity();
    skinnedArrays.draw(skinnedMesh.getName(), skinnedMesh.isTextured(), owner);
}

// Rebuilds every skinned point from its rest position each frame, so earlier blends never build on
// one another.
void Actor::renderSkinnedMesh(double time, const Matrix& unbound)
{
    const PointMap& rest = getPoints();
    for (const auto& entry : skinnedMesh.getPoints()) {
        const PointBoneWeightMap* weights = pointWeights.find(entry.first);
        const PointMap::const_iterator restPoint = rest.find(entry.first);
        // A point unknown to the actor is left as the skinned mesh holds it.
        if (restPoint == rest.end())
            continue;
        Vector point = restPoint->second.toVector();
        if (weights && weights->getBoneCountClass() > 0) {
            point = weights->blend(point, boneNames);
        } else {
            // An unweighted point follows the actor's own modelview, as captured in renderSkinned.
            point.transform(unbound);
        }
        skinnedMesh.setPoint(entry.first, point);
    }
    // Face normals and then vertex normals are recomputed because the points moved, and the
    // identity modelview follows for the same reason as in renderSkinned.
    skinnedMesh.calcFaceNormals();
    skinnedMesh.calcVertexNormals();
    const GLMatrixScope matrix;
    glLoadIdentity();
    skinnedMesh.render(time);
}
