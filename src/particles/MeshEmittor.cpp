/*
 * Emits one particle per triangle of a scene model, taking the triangles in turn. loadObject finds
 * the named actor in the environment that owns the system's manager, precomputes a Piece per
 * triangle (centre, corners relative to it, extent, face normal, texture coordinates), and caps
 * the particle count at the triangle count. emit expires particles by age in life mode 1, then
 * lets spawnDue call makeParticle for each particle due. makeParticle reads actor and pieces, so
 * loadObject has to have succeeded with at least one triangle first. Once
 * bindTriangleVisualisation has found a visualisation, each new particle also carries a
 * ParticleTriangle copy of its face.
 */
#include "MeshEmittor.h"

#include <algorithm>
#include <cmath>

#include "Actor.h"
#include "ComponentExceptions.h"
#include "Environment.h"
#include "Log.h"
#include "ParticleManager.h"
#include "ParticleSystem.h"
#include "ParticleTriangle.h"
#include "Surface.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

namespace {

// The same kind of exception a failed factory lookup raises, so a system without a manager or
// scene goes to loadObject's handler like any other missing component.
ComponentNotFoundException notFound(const std::string& factory, const std::string& name)
{
    return ComponentNotFoundException(factory, "find() - Unable to find component " + quoted(name) + ".");
}
}

MeshEmittor::MeshEmittor(ParticleSystem* system)
    : actor(nullptr), system(system), boundVisualisation(nullptr), currentTriangle(0), surfaces(nullptr)
{
    addStringAction("loadObject", &MeshEmittor::loadObject);
    addStringAction("bindTriangleVisualisation", &MeshEmittor::bindTriangleVisualisation);
    addStringAction("enableEmitting", &ParticleEmittor::enableEmitting);
}

MeshEmittor::~MeshEmittor() = default;

// A failed lookup only logs and returns, leaving the previous model, pieces and particle cap in
// place; the new pieces are built in a local vector and installed only after every triangle has
// been read.
void MeshEmittor::loadObject(std::string name)
{
    Actor* model = nullptr;
    try {
        ParticleManager* manager = system != nullptr ? system->getManager() : nullptr;
        Environment* scene = manager != nullptr ? manager->getOwner() : nullptr;
        if (scene == nullptr)
            throw notFound("Factory<Actor>", name);
        model = scene->getActors().find(name);
    } catch (const ComponentNotFoundException& e) {
        KELVO_LOG(LogLevel::info) << "Caught exception: " << e.getMessage() << logEnd;
        return;
    }

    const PointMap& points = model->getPoints();
    std::vector<Piece> loaded;
    loaded.reserve(model->getTriangles().size());
    for (const auto& entry : model->getTriangles()) {
        Piece piece;
        piece.triangle = entry.first;
        Vector corner[3];
        for (int k = 0; k < 3; ++k) {
            piece.points[k] = entry.second.getPoint(k);
            // A corner naming no point of the model sits at the origin.
            const PointMap::const_iterator point = points.find(piece.points[k]);
            corner[k] = point != points.end() ? point->second.toVector() : Vector();
        }
        // Each triangle is measured from the model's own points, so a point shared by several
        // triangles is a corner of each of them where the model has it.
        piece.centre = (corner[0] + corner[1] + corner[2]) / 3.0f;
        // The extent is the largest distance along x from the centre to a corner: corners with x
        // 0, 3 and 0 give a centre x of 1 and an extent of 2.
        piece.extent = 0.0f;
        for (int k = 0; k < 3; ++k) {
            // Corners are kept relative to the centre, the particle's start position, so a carried
            // triangle is drawn around the particle wherever it moves.
            piece.corners[k] = corner[k] - piece.centre;
            piece.extent = std::max(piece.extent, std::fabs(piece.centre.x - corner[k].x));
        }
        try {
            // With a zero normal, makeParticle launches the particle along its random push alone.
            piece.normal = entry.second.calcNormal(points);
        } catch (const Exception&) {
            piece.normal = Vector();  // a degenerate triangle has no direction of its own
        }
        const TextureCoordinate* coordinates = model->findTriangleTextureCoordinates(entry.first);
        // Without texture coordinates every corner gets a default UV, and hasUVs tells the
        // visualisation not to use them.
        piece.hasUVs = coordinates != nullptr;
        for (int k = 0; k < 3; ++k)
            piece.uvs[k] = coordinates != nullptr ? coordinates->getCoordinate(piece.points[k]) : UV();
        loaded.push_back(piece);
    }

    // Model, surfaces and pieces change together, and only after the loop has finished.
    actor = model;
    surfaces = &model->getSurfaces();
    pieces.swap(loaded);
    // One particle slot per triangle; a model with no triangles gives a cap of zero.
    setMaxParticles(static_cast<int>(pieces.size()));
}

void MeshEmittor::bindTriangleVisualisation(std::string name)
{
    ParticleManager* manager = system != nullptr ? system->getManager() : nullptr;
    if (manager == nullptr)
        throw notFound("Factory<ParticleVisualisation>", name);
    // Whatever findVisualisation returns is stored; only a non-null result makes makeParticle
    // attach triangles.
    boundVisualisation = manager->findVisualisation(name);
}

RingBuffer<Particle>* MeshEmittor::emit(double time)
{
    // Only life mode 1 is handled here, and ages are checked before spawnDue adds new particles
    // for the same time.
    if (getLifeMode() == 1)
        expireByAge(time, true);
    spawnDue(time);
    return getParticles();
}

std::unique_ptr<Particle> MeshEmittor::makeParticle(double time)
{
    // A model loaded since may have fewer triangles than the one the count went through.
    if (currentTriangle >= static_cast<int>(pieces.size()))
        currentTriangle = 0;
    // Needs at least one piece: with none, index 0 is out of range.
    const Piece& piece = pieces[currentTriangle];
    // Read now rather than at loading: the model's normals are made when it is first prepared.
    const Triangle* triangle = actor->getTriangle(piece.triangle);

    std::unique_ptr<Particle> particle(new Particle());
    particle->position = piece.centre;
    // For uniform() between 0 and 1 the speed lies within getSpeed() plus or minus
    // getSpeedRange(): speed 2, range 1 and a draw of 0.25 give 1.5.
    const float s = (2.0f * uniform() - 1.0f) * getSpeedRange() + getSpeed();
    // The spreads alone: the face normal gives the main direction.
    const double a = (2.0f * uniform() - 1.0f) * getAzimuthRange() * DEGREES_TO_RADIANS;
    // Each angle lies within plus or minus its range in degrees, converted to radians.
    const double b = (2.0f * uniform() - 1.0f) * getElevationRange() * DEGREES_TO_RADIANS;
    // A unit vector from azimuth a and elevation b; with both ranges zero it is (1, 0, 0).
    const Vector push(static_cast<float>(std::cos(a) * std::cos(b)), static_cast<float>(std::sin(b)),
                      static_cast<float>(std::sin(a) * std::cos(b)));
    // A model that was never drawn has no normals yet: the triangle's own, from its corners.
    Vector normal = triangle != nullptr ? triangle->getNormal() : Vector();
    if (normal.x == 0.0f && normal.y == 0.0f && normal.z == 0.0f)
        normal = piece.normal;
    // Push and normal are added, then scaled by half the speed: push (1, 0, 0), normal (0, 1, 0)
    // and speed 2 give a velocity of (1, 1, 0).
    particle->velocity = (push + normal) * (0.5f * s);
    particle->energy = 1.0f;
    particle->mass = uniform() * getMassRange() + getMass();
    // The base size is the triangle's extent, so a larger face gives a larger particle; the random
    // part only adds to it.
    particle->size = uniform() * getSizeRange() + piece.extent;
    particle->colour = getColour();
    particle->birthTime = time;
    particle->alive = true;

    if (boundVisualisation != nullptr) {
        std::unique_ptr<ParticleTriangle> carried(new ParticleTriangle());
        const PointNormalMap* normals = actor->findTrianglePointNormals(piece.triangle);
        for (int k = 0; k < 3; ++k) {
            carried->points[k] = piece.corners[k];
            // Without per-point normals for this triangle, each corner takes the normal used for
            // the velocity.
            carried->normals[k] = normals != nullptr ? normals->getNormal(piece.points[k]) : normal;
            carried->uvs[k] = piece.uvs[k];
        }
        carried->hasUVs = piece.hasUVs;
        // The surface stays unset when the triangle is missing or the model has no surface of that
        // name.
        if (triangle != nullptr && surfaces != nullptr) {
            const auto surface = surfaces->getComponents().find(triangle->getSurfaceName());
            if (surface != surfaces->getComponents().end())
                carried->surface = surface->second.get();
        }
        particle->triangle = std::move(carried);
    }

    // Moves on round-robin, back to the first triangle after the last.
    currentTriangle = (currentTriangle + 1) % static_cast<int>(pieces.size());
    return particle;
}
