/*
 * Keeps named particle emitters in a factory and runs the per-frame pipeline over them. update has
 * each emitter emit its ring of particles, then steps the ring with the current path strategy,
 * collides it with the collider's planes, and passes it to every visualisation and to the trace.
 * Emitters, the line trace and visualisations come from string actions, and emitters and the trace
 * are also registered as child actions under their names. The path strategy is either owned,
 * through replaceOwnedPathCreation, or borrowed, through setPathCreation. runTest configures
 * numbered demo set-ups on emitters with fixed names, and endTest undoes only the first of them.
 */
#include "ParticleSystem.h"

#include "LineTrace.h"
#include "MeshEmittor.h"
#include "ParticleManager.h"
#include "ParticleVisualisation.h"
#include "PhysicalPathCreation.h"
#include "Plane.h"
#include "PointEmittor.h"
#include "PredefinedPathCreation.h"
#include "Trace.h"
#include "VolumetricEmittor.h"
#include "keyframer/TCBVectorInterpolator.h"

namespace {
// A looping velocity curve over frames 0 to 3 that sways sideways (x 0, +0.3, -0.3, 0) while
// moving vertically at verticalSpeed units per second. fps: frames per second, so one sway takes
// 3 / fps seconds.
TCBVectorInterpolator swayingPath(float fps, float verticalSpeed)
{
    TCBVectorInterpolator path(fps);
    // The first and last keys are equal, so the looped curve joins up without a jump.
    path.addKey(0.0f, Vector(0.0f, verticalSpeed, 0.0f));
    path.addKey(1.0f, Vector(0.3f, verticalSpeed, 0.0f));
    path.addKey(2.0f, Vector(-0.3f, verticalSpeed, 0.0f));
    path.addKey(3.0f, Vector(0.0f, verticalSpeed, 0.0f));
    path.setRange(0.0f, 3.0f);
    path.setLoop(true);
    return path;
}
}

ParticleSystem::ParticleSystem(ParticleManager* manager)
    : Factory<ParticleEmittor>("Factory<ParticleEmittor>"),
      pathCreation(nullptr),
      manager(manager),
      testId(0)
{
    // A new system starts with an owned physical strategy, so update steps particles until another
    // strategy is set.
    replaceOwnedPathCreation(std::unique_ptr<PathCreation>(new PhysicalPathCreation()));
    setClassName("Action<ParticleSystem>");
    addStringAction("createPointEmittor", &ParticleSystem::createPointEmittor);
    addStringAction("createVolumetricEmittor", &ParticleSystem::createVolumetricEmittor);
    addStringAction("createMeshEmittor", &ParticleSystem::createMeshEmittor);
    addStringAction("createLineTrace", &ParticleSystem::createLineTrace);
    addStringAction("addParticleVisualisation", &ParticleSystem::addParticleVisualisation);
    addIntAction("runTest", &ParticleSystem::runTest);
    addAction("endTest", &ParticleSystem::endTest);
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::createPointEmittor(std::string name)
{
    std::unique_ptr<PointEmittor> emittor(new PointEmittor());
    // Taken before the move, since the unique_ptr is empty afterwards.
    ActionControllable* actionPart = emittor.get();
    adoptEmittor(std::move(emittor), actionPart, name);
}

void ParticleSystem::createVolumetricEmittor(std::string name)
{
    std::unique_ptr<VolumetricEmittor> emittor(new VolumetricEmittor());
    ActionControllable* actionPart = emittor.get();
    adoptEmittor(std::move(emittor), actionPart, name);
}

void ParticleSystem::createMeshEmittor(std::string name)
{
    // Only mesh emitters get the system, which they need to reach the manager and its scene.
    std::unique_ptr<MeshEmittor> emittor(new MeshEmittor(this));
    ActionControllable* actionPart = emittor.get();
    adoptEmittor(std::move(emittor), actionPart, name);
}

// Registers the child action under the name and then stores the emitter; an emitter already under
// that name is erased first, so store always gets a free name.
void ParticleSystem::adoptEmittor(std::unique_ptr<ParticleEmittor> emittor, ActionControllable* actionPart,
                                  const std::string& name)
{
    emittor->setName(name);
    addChildAction(actionPart, name);
    // The emittor replaced goes at once: only this system drew from it.
    if (exists(name))
        erase(name);
    store(name, std::move(emittor));
}

void ParticleSystem::addParticleVisualisation(std::string name)
{
    // Reports a missing manager with the same message a failed visualisation lookup gives.
    if (manager == nullptr)
        throw ComponentNotFoundException("Factory<ParticleVisualisation>",
                                         "find() - Unable to find component " + quoted(name) + ".");
    addVisualisation(manager->findVisualisation(name));
}

void ParticleSystem::addVisualisation(ParticleVisualisation* visualisation)
{
    // Null results are dropped, so update never calls through a null visualisation; a
    // visualisation added twice is kept twice and renders each ring twice.
    if (visualisation != nullptr)
        visualisations.push_back(visualisation);
}

void ParticleSystem::createLineTrace(std::string name)
{
    replaceTrace(std::unique_ptr<Trace>(new LineTrace(this)), name);
}

void ParticleSystem::replaceTrace(std::unique_ptr<Trace> newTrace, const std::string& name)
{
    // The old trace's child action is removed before the trace is destroyed, and the new trace is
    // named before it is registered under that name.
    if (trace) {
        removeChildAction(trace->getName());
        trace.reset();
    }
    newTrace->setName(name);
    trace = std::move(newTrace);
    addChildAction(trace.get(), name);
}

void ParticleSystem::setPathCreation(PathCreation* strategy)
{
    // Borrowed: the owned strategy, if any, stays alive but unused. A null strategy makes update
    // skip path stepping.
    pathCreation = strategy;
}

void ParticleSystem::replaceOwnedPathCreation(std::unique_ptr<PathCreation> strategy)
{
    // A strategy given by setPathCreation is its giver's to delete; the system only drops it.
    ownedPathCreation = std::move(strategy);
    // The raw pointer always follows the owned strategy, so replacing it drops any borrowed one.
    pathCreation = ownedPathCreation.get();
}

void ParticleSystem::eraseEmittor(const std::string& name)
{
    // Removes the child action first, then the emitter itself.
    removeChildAction(name);
    erase(name);
}

void ParticleSystem::update(double time)
{
    // Each emitter's ring goes through emitting, path stepping, collision and rendering before the
    // next emitter emits.
    for (const auto& entry : components) {
        RingBuffer<Particle>* ring = entry.second->emit(time);
        if (pathCreation != nullptr)
            pathCreation->step(time, ring);
        collider.collide(ring);
        for (ParticleVisualisation* visualisation : visualisations)
            visualisation->renderAll(ring);
        if (trace)
            trace->renderAll(ring);
    }
}

void ParticleSystem::runTest(int number)
{
    // Recorded before the set-up so endTest knows what to undo; an unknown number resets it to
    // zero.
    testId = number;
    switch (number) {
    case 1: {
        // Set-ups accumulate: each call adds another plane to the collider, and the emitter keeps
        // the new settings after endTest.
        ParticleEmittor* emittor = Factory<ParticleEmittor>::find("pointEmittor1");
        emittor->setInterval(0.1f);
        emittor->setMaxParticles(60);
        emittor->setSize(0.3f);
        collider.addPlane(Plane());
        break;
    }
    case 2: {
        ParticleEmittor* emittor = Factory<ParticleEmittor>::find("pointEmittor1");
        emittor->setSize(0.25f);
        emittor->setLifeMode(2);
        emittor->setMaxDistance(10.0f);
        // Life mode 2 with a maximum distance of 10 and a zero interval.
        emittor->setInterval(0.0f);
        emittor->setMaxParticles(60);
        collider.addPlane(Plane());
        break;
    }
    case 3: {
        VolumetricEmittor* emittor = findVolumetricEmittor("volumetricEmittor1");
        emittor->setLifeMode(0);
        emittor->setMaxParticles(200);
        emittor->setSize(0.1f);
        emittor->setSizeRange(0.05f);
        emittor->setInterval(0.3f);
        // A box from (-5, 4, -5) to (5, 5, 10), above the default plane that the particles stick
        // to.
        emittor->setVolume(Vector(-5.0f, 4.0f, -5.0f), Vector(5.0f, 5.0f, 10.0f));
        // Sinking at 0.3 units per second, swaying over 3 seconds.
        std::unique_ptr<PredefinedPathCreation> strategy(new PredefinedPathCreation());
        strategy->addPath(swayingPath(1.0f, -0.3f));
        replaceOwnedPathCreation(std::move(strategy));
        collider.addPlane(Plane());
        collider.setMode(PlaneCollider::STICK);
        break;
    }
    case 4: {
        // Without an emitter the ground plane is still added.
        if (!components.empty())
            components.begin()->second->setInterval(0.0f);
        // A horizontal ground plane two units below the origin, facing up.
        collider.addPlane(Plane(Point(Vector(0.0f, -2.0f, 0.0f)), Vector(0.0f, 1.0f, 0.0f)));
        break;
    }
    case 5: {
        VolumetricEmittor* emittor = findVolumetricEmittor("volumetricEmittor1");
        emittor->setSize(0.2f);
        emittor->setLifeMode(2);
        emittor->setInterval(0.05f);
        emittor->setMaxParticles(150);
        emittor->setSizeRange(0.05f);
        emittor->setVolume(Vector(-0.2f, 0.0f, -0.2f), Vector(0.2f, 0.0f, 0.2f));
        // Rising at 0.3 units per second, swaying over 0.75 seconds.
        std::unique_ptr<PredefinedPathCreation> strategy(new PredefinedPathCreation());
        strategy->addPath(swayingPath(4.0f, 0.3f));
        replaceOwnedPathCreation(std::move(strategy));
        break;
    }
    default:
        testId = 0;
        break;
    }
}

VolumetricEmittor* ParticleSystem::findVolumetricEmittor(const std::string& name) const
{
    // Null also when find returns an emitter of another kind.
    VolumetricEmittor* emittor = dynamic_cast<VolumetricEmittor*>(Factory<ParticleEmittor>::find(name));
    // A box set-up on another kind of emitter would set a volume it does not have.
    if (emittor == nullptr)
        throw ParticleSystemException("runTest() - Emitter " + quoted(name) + " is no volumetric emitter.");
    return emittor;
}

void ParticleSystem::endTest()
{
    // Only set-up 1 is undone, by dropping its emitter and child action; the other set-ups leave
    // their settings and planes in place.
    if (testId == 1)
        eraseEmittor("pointEmittor1");
}

// Tags the message with its own source before the text is added.
ParticleSystemException::ParticleSystemException(const std::string& message)
{
    addSource("ParticleSystemException");
    appendMessage(message);
}
