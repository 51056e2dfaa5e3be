/*
 * Holds one 3D scene: its lights, surfaces, meshes, actors, sprites, texts, faders and font sets
 * live in named factories, and its load and create commands are registered as string actions that
 * scripts call by name. initialize runs once and sets the fixed OpenGL lighting state. The
 * controller calls setViewState and then render for each frame; render draws through the current
 * camera, then the sky sphere or a colour clear, the lights, and each kind of object.
 * reserveLightIndex and releaseLightIndex hand out and take back light numbers through lightCount,
 * which setViewState also reads to switch off the numbers this scene does not use.
 */
#include "Environment.h"

#include <GL/gl.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "3dsLoader.h"
#include "Actor.h"
#include "Camera.h"
#include "KeyframedActor.h"
#include "KeyframedMesh.h"
#include "FontSet.h"
#include "Log.h"
#include "ResourceLoader.h"
#include "SkySphere.h"
#include "Sprite2D.h"
#include "Sprite3D.h"
#include "Surface.h"
#include "StringUtil.h"
#include "Text3D.h"
#include "XMLSceneLoader.h"
#include "lwloader/LWLoader.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

namespace {
// The projection start-up sets until the controller passes on the command line's: 45 degrees over
// the 640x480 window, clipping planes at 1 and 300.
const float DEFAULT_FIELD_OF_VIEW = 45.0f;
const float DEFAULT_ASPECT = 640.0f / 480.0f;
const float DEFAULT_Z_NEAR = 1.0f;
const float DEFAULT_Z_FAR = 300.0f;
}

// Lighting starts on and is turned off only by initialize when no light was loaded; the
// perspective defaults hold until setPerspective overrides them, and lightCount starts at 0, so
// the first reserved light is GL_LIGHT0.
Environment::Environment()
    : lightCount(0), currentSurface(nullptr), ambient(0.1f, 0.1f, 0.1f, 1.0f), texturing(true),
      keyframerController(new KeyframerController(this)), lights("Factory<Light>"), surfaces("Factory<Surface>"),
      keyframedMeshes("Factory<KeyframedMesh>"), actors("Factory<Actor>"),
      keyframedActors("Factory<KeyframedActor>"), sprites2D("Factory<Sprite2D>"), sprites3D("Factory<Sprite3D>"),
      faders("Factory<Fader>"), texts3D("Factory<Text3D>"), fontSets("Factory<FontSet>"), lighting(true),
      clearColour(0.0f, 0.0f, 0.0f, 0.0f),
      fieldOfView(DEFAULT_FIELD_OF_VIEW), aspect(DEFAULT_ASPECT), zNear(DEFAULT_Z_NEAR), zFar(DEFAULT_Z_FAR)
{
    // The names given here are the ones scripts use to reach these methods, each taking the
    // command's text argument.
    setClassName("Action<Environment>");
    addStringAction("load3DS", &Environment::load3DS);
    addStringAction("loadLWO", &Environment::loadLWO);
    addStringAction("loadXMLScene", &Environment::loadXMLScene);
    addStringAction("createSkySphere", &Environment::createSkySphere);
    addStringAction("createSprite", &Environment::createSprite);
    addStringAction("createSprite3D", &Environment::createSprite3D);
    addStringAction("createFader", &Environment::createFader);
    addStringAction("setBackgroundColor", &Environment::setBackgroundColor);
    addStringAction("disableActor", &Environment::disableActor);
    addStringAction("createText3D", &Environment::createText3D);
    addStringAction("createFontSet", &Environment::createFontSet);
    // As children, the texture manager's and camera controller's actions are reached under the
    // scene's name, as in "<scene>.cameraController.setCamera".
    addChildAction(&textureManager, "textureManager");
    addChildAction(&cameraController, "cameraController");
}

Environment::~Environment() = default;

void Environment::initialize()
{
    // Repeat calls return at once, so render's lazy call and the controller's activation call cost
    // nothing after the first.
    if (initialized)
        return;
    loadResources();
    KELVO_LOG(LogLevel::info) << "initialize() - Initializing environment " << quoted(getName())
                 << "." << logEnd;
    // Decided once: lights loaded after this do not switch the scene's lighting on.
    if (lights.size() == 0) {
        KELVO_LOG(LogLevel::info) << "initialize() - Scene has no lights, lighting is disabled."
                     << logEnd;
        lighting = false;
    }
    if (lighting)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glEnable(GL_TEXTURE_2D);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient.data());
    keyframerController->initialize();
    // Set only after the keyframer has initialized: if that throws, the flag stays false and the
    // next render tries again.
    initialized = true;
    // Printed last, so the counts include everything that was loaded before initialization.
    printInfo();
}

void Environment::loadResources()
{
    // Only marks the flag; this class loads nothing here, and its objects arrive through the load
    // and create actions.
    resourcesLoaded = true;
}

// Every piece of state the scene depends on is set again here, because another scene may have
// changed it since this one last drew.
void Environment::setViewState()
{
    // Applies the stored perspective, either the defaults or the values from setPerspective.
    Camera::setPerspective(fieldOfView, aspect, zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    if (lighting)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    // Every scene numbers its lights from GL_LIGHT0: the numbers beyond this scene's own may still
    // be on with another scene's lights. This scene's own are switched on again as it renders.
    const int maxLights = getMaxLights();
    // For example, with 3 lights reserved and a limit of 8, GL_LIGHT3 to GL_LIGHT7 are switched
    // off.
    for (int i = lightCount; i < maxLights; ++i)
        glDisable(static_cast<GLenum>(GL_LIGHT0 + i));
    glShadeModel(GL_SMOOTH);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient.data());
    glEnable(GL_TEXTURE_2D);
    // Blending starts off; the function is set so that any object which enables blending gets
    // plain alpha blending.
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The colour goes to the base class; render clears the colour buffer only when there is no sky
    // sphere.
    setClearColor(clearColour.r, clearColour.g, clearColour.b, clearColour.a);
}

void Environment::render(double time)
{
    if (!initialized) {
        KELVO_LOG(LogLevel::warning) << "render() - Not initialized. Initializing.." << logEnd;
        initialize();
    }
    // Depth is cleared every frame. Colour is cleared only when no sky sphere covers the
    // background.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Throws when no usable camera is set, so nothing is drawn through an unset view.
    currentCamera()->render(time);
    if (skySphere)
        skySphere->render(0.0);
    else
        glClear(GL_COLOR_BUFFER_BIT);

    // Null entries in the light table are skipped, and each light is enabled with the frame's
    // time.
    if (lighting && lights.size() > 0) {
        glEnable(GL_LIGHTING);
        for (const auto& entry : lights.getComponents())
            if (entry.second)
                entry.second->enable(time);
    }

    // The scene's objects follow, each kind in name order; faders cover everything, so they come
    // last.
    for (const auto& entry : keyframedMeshes.getComponents())
        if (entry.second)
            entry.second->render(time);
    for (const auto& entry : keyframedActors.getComponents())
        if (entry.second)
            entry.second->render(time);
    for (const auto& entry : sprites2D.getComponents())
        if (entry.second)
            entry.second->render(time);
    for (const auto& entry : sprites3D.getComponents())
        if (entry.second)
            entry.second->render(time);
    for (const auto& entry : texts3D.getComponents())
        if (entry.second)
            entry.second->render(time);
    for (const auto& entry : faders.getComponents())
        if (entry.second)
            entry.second->render(time);
}

// Returns the controller's current camera. A failed lookup is rethrown with the scene's name and
// the action that sets a camera. For example, an empty camera name yields "no camera was set".
Camera* Environment::currentCamera() const
{
    try {
        return cameraController.getCurrentCamera();
    } catch (const ComponentNotFoundException& e) {
        // The scene says which camera is missing and how to set one; the lookup's own text follows.
        const std::string name = cameraController.getCurrentCameraName();
        const std::string missing =
            name.empty() ? std::string("no camera was set")
                         : "its current camera " + quoted(name) + " names none of the scene's cameras";
        throw ComponentNotFoundException(
            "Environment", "render() - Environment " + quoted(getName()) + " has no camera to draw through: " + missing +
                               ". The action \"" + clipped(getName()) + ".cameraController.setCamera\" sets one. " +
                               e.getMessage());
    }
}

void Environment::load3DS(std::string file)
{
    KELVO_LOG(LogLevel::info) << "load3DS() - Loading .3ds scene " << quoted(file)
                 << " to Environment " << quoted(getName()) << ".." << logEnd;
    // The loader fills this scene directly. Any failure is rethrown as an EnvironmentException
    // that names the file.
    try {
        _3dsLoader loader;
        loader.load(file, this);
    } catch (const Exception& e) {
        throw EnvironmentException("load3DS() - Failed to load .3ds scene file " + quoted(file) + ". Caught an exception. " +
                                   e.getMessage());
    } catch (const std::exception& e) {
        throw EnvironmentException("load3DS() - Failed to load .3ds scene file " + quoted(file) + ". " + e.what());
    }
    KELVO_LOG(LogLevel::info) << "load3DS() - Loading completed." << logEnd;
}

void Environment::loadLWO(std::string file)
{
    // Actors are keyed by their file name, so loading the same file a second time is ignored
    // without an error.
    if (actors.exists(file)) {
        KELVO_LOG(LogLevel::debug) << "loadLWO() - Reusable already loaded object " << quoted(file)
                     << " already exists in the Environment " << quoted(getName()) << ". Load command ignored."
                     << logEnd;
        return;
    }
    KELVO_LOG(LogLevel::info) << "loadLWO() - Loading LightWave object " << quoted(file)
                 << " to Environment " << quoted(getName()) << ".." << logEnd;
    const std::string failure = "loadLWO() - Panic! Failed to load LightWave object " + quoted(file) + ". ";
    try {
        // Registered only once filled: an object that failed to load is not handed out to the
        // next user of its file name, which tries the file again and fails the same way.
        auto actor = std::make_unique<Actor>(this);
        actor->setName(file);
        LWLoader loader(actor.get(), this);
        loader.loadObject(file);
        loader.fillObject(actor.get());
        actors.store(file, std::move(actor));
    } catch (const Exception& e) {
        throw EnvironmentException(failure + e.getMessage());
    } catch (const std::exception& e) {
        throw EnvironmentException(failure + e.what());
    } catch (...) {
        // Anything that is not an exception type still becomes an EnvironmentException, so callers
        // only have to handle that one type.
        throw EnvironmentException(failure + "Unknown error!?");
    }
    KELVO_LOG(LogLevel::info) << "loadLWO() - Loading successfully completed." << logEnd;
}

void Environment::loadXMLScene(std::string file)
{
    KELVO_LOG(LogLevel::info) << "loadXMLScene() - Loading XML Scene object " << quoted(file)
                 << " to Environment " << quoted(getName()) << ".." << logEnd;
    const std::string failure = "loadXMLScene() - Failed to load XML scene file " + quoted(file) + ". ";
    try {
        // Object nodes may name many files that are missing.
        const ResourceLoader::LoadScope scope;
        XMLSceneLoader loader(this);
        loader.load(file);
    } catch (const Exception& e) {
        throw EnvironmentException(failure + e.getMessage());
    } catch (const std::exception& e) {
        throw EnvironmentException(failure + e.what());
    }
}

// A scene keeps at most one sky sphere: creating one replaces the old one along with its child
// action.
void Environment::createSkySphere(std::string name)
{
    if (skySphere) {
        // The old name would otherwise reach a deleted object.
        const std::string oldName = skySphere->getName();
        // The child is removed only while the old name still maps to the sphere, so another object
        // that has since taken the name is kept.
        if (getChildAction(oldName) == skySphere.get())
            removeChildAction(oldName);
        skySphere.reset();
    }
    skySphere.reset(new SkySphere(this));
    skySphere->setName(name);
    addChildAction(skySphere.get(), name);
}

// Shared by the create actions. The name must be new in its factory, and the object gets that name
// both as its own and as its child action. For example, calling createSprite("logo") twice makes
// the second call throw an EnvironmentException that carries the "already exists" text. Only
// engine Exceptions are wrapped; other errors pass through unchanged.
template <typename T, typename Make>
void Environment::createNamed(Factory<T>& factory, const std::string& name, const char* failure, Make make)
{
    try {
        if (factory.exists(name))
            throw ComponentAlreadyExistsException(factory.getFactoryName(),
                                                  "create() - Unable to create new component. Component " + quoted(name) +
                                                      " already exists in this factory!.");
        // make returns a raw pointer, which the unique_ptr owns from this point on.
        std::unique_ptr<T> component(make());
        component->setName(name);
        addChildAction(component.get(), name);
        factory.store(name, std::move(component));
    } catch (Exception& e) {
        throw EnvironmentException(failure + e.getMessage());
    }
}

void Environment::createSprite(std::string name)
{
    createNamed(sprites2D, name, "createSprite() - Failed to create Sprite. Exception message:",
                [this] { return new Sprite2D(this); });
}

void Environment::createSprite3D(std::string name)
{
    // The same text as a screen-space sprite's.
    createNamed(sprites3D, name, "createSprite() - Failed to create Sprite. Exception message:",
                [this] { return new Sprite3D(this); });
}

// Its enable, timing, alpha and colour actions change these values afterwards.
void Environment::createFader(std::string name)
{
    // Black, from opaque to transparent over the first two seconds.
    createNamed(faders, name, "createFader() - Failed to create Fader. Exception message:",
                [] { return new Fader(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f); });
}

void Environment::setBackgroundColor(std::string colour)
{
    // The base parses the text first, so text that fails to parse leaves the previous clear colour
    // unchanged.
    GenericEnvironment::setBackgroundColor(colour);
    // Valid now: the base has parsed it without a failure.
    clearColour = RGBA(colour);
}

void Environment::disableActor(std::string name)
{
    // Disabling lasts until something enables the actor again. A find that returns null changes
    // nothing.
    try {
        if (Actor* actor = actors.find(name))
            actor->setEnabled(false);
    } catch (ComponentNotFoundException& e) {
        // A misspelt name would otherwise leave the object drawn without a word at --loglevel 1.
        KELVO_LOG(LogLevel::warning) << "Actor disabling failed: " << e.getMessage() << logEnd;
    }
}

void Environment::createText3D(std::string name)
{
    createNamed(texts3D, name, "createText3D() - Failed to create 3D text. Exception message:",
                [this] { return new Text3D(this); });
}

void Environment::createFontSet(std::string name)
{
    createNamed(fontSets, name, "createFontSet() - Failed to create font set. Exception message:",
                [this] { return new FontSet(this); });
}

// Only stored here; the new values take effect at the next setViewState.
void Environment::setPerspective(float fovy, float aspect, float zNear, float zFar)
{
    fieldOfView = fovy;
    this->aspect = aspect;
    this->zNear = zNear;
    this->zFar = zFar;
}

void Environment::setAmbient(float r, float g, float b)
{
    // Alpha is always 1. The colour reaches OpenGL at initialize and at every setViewState.
    ambient.set(r, g, b, 1.0f);
}

int Environment::getMaxLights()
{
    // OpenGL lights at least this many; without a current context the query leaves it as it is.
    GLint maxLights = 8;
    glGetIntegerv(GL_MAX_LIGHTS, &maxLights);
    // A query result of zero or less also falls back to 8.
    return maxLights > 0 ? maxLights : 8;
}

// An empty result means the light may be added. The check counts stored lights, not reserved
// numbers: with a limit of 8 and 8 lights stored, the ninth is refused.
std::string Environment::lightRefusal(const std::string& name) const
{
    const int maxLights = getMaxLights();
    if (lights.size() < maxLights)
        return std::string();
    return "Light " + quoted(name) + " of scene " + quoted(getName()) + " is refused: a scene has at most " +
           ::toString(maxLights) + " lights.";
}

// Returns the OpenGL enum, not an index. For example, with 2 lights reserved, the call returns
// GL_LIGHT0+2 and lightCount becomes 3.
int Environment::reserveLightIndex()
{
    if (lightCount >= getMaxLights())
        throw EnvironmentException("reserveLightIndex() - Maximum light count exceeded!\n");
    return GL_LIGHT0 + lightCount++;
}

// Only the count goes down, never below zero. The given number is switched off, but a number in
// the middle is not reused ahead of later ones.
void Environment::releaseLightIndex(int light)
{
    if (lightCount > 0)
        --lightCount;
    // Only a light number OpenGL knows, so a stray value leaves no GL error behind.
    if (light >= GL_LIGHT0 && light < GL_LIGHT0 + getMaxLights())
        glDisable(static_cast<GLenum>(light));
}

// While the scene is lit, lighting is turned on together with texturing.
void Environment::enableTexturing()
{
    glEnable(GL_TEXTURE_2D);
    if (lighting)
        glEnable(GL_LIGHTING);
    texturing = true;
}

// While the scene is lit, lighting is turned off together with texturing, and enableTexturing
// turns it back on.
void Environment::disableTexturing()
{
    glDisable(GL_TEXTURE_2D);
    if (lighting)
        glDisable(GL_LIGHTING);
    texturing = false;
}

void Environment::printInfo()
{
    KELVO_LOG(LogLevel::info) << "printInfo() - Statistics: Environment " << quoted(getName())
                 << " has " << toString(cameraController.size()) << " cameras, "
                 << toString(keyframedMeshes.size()) << " meshes, " << toString(actors.size()) << " actors, "
                 << toString(keyframedActors.size()) << " keyframed actors, " << toString(lights.size())
                 << " lights, " << toString(surfaces.size()) << " surfaces (in library) and "
                 << toString(textureManager.size()) << " textures. " << logEnd;
}
