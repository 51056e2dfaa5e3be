/*
 * Keeps the program's scenes by name in its factory base and points to one of them as the active
 * scene. Each create action builds one kind of scene and passes it to registerEnvironment, which
 * stores it and, for most kinds, makes its actions reachable under its name. setActiveEnvironment
 * chooses the scene, and render sets that scene's view state and draws it. A perspective set here
 * is stored for scenes created later and pushed to the Environment scenes that already exist.
 */
#include "EnvironmentController.h"

#include <memory>

#include "Environment.h"
#include "Environment2D.h"
#include "ExitNowException.h"
#include "Log.h"
#include "SoundEngine.h"
#include "StringUtil.h"
#include "TovoEnvironment.h"
#include "TovoIntroEnvironment.h"
#include "TovoOutroEnvironment.h"

static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

// The message becomes the chain of source names followed by this text.
EnvironmentControllerException::EnvironmentControllerException(const std::string& message)
{
    addSource("EnvironmentControllerException");
    appendMessage(message);
}

// perspectiveSet starts false, so new scenes keep their own defaults until setPerspective is
// called.
EnvironmentController::EnvironmentController()
    : Factory<GenericEnvironment>("Factory<GenericEnvironment>"), activeEnvironment(nullptr), initialized(false),
      perspectiveSet(false), fieldOfView(0.0f), aspect(0.0f), zNear(0.0f), zFar(0.0f)
{
}

EnvironmentController::~EnvironmentController() = default;

// Registers the script actions. registerEnvironment calls this lazily if it has not run yet.
void EnvironmentController::initialize()
{
    activeEnvironment = nullptr;
    setClassName("Action<EnvironmentController>");
    addAction("exit", &EnvironmentController::exit);
    addStringAction("setActiveEnvironment", &EnvironmentController::activateEnvironment);
    addStringAction("loadResources", &EnvironmentController::loadResources);
    addStringAction("createEnvironment", &EnvironmentController::createEnvironment);
    addStringAction("createEnvironment2D", &EnvironmentController::createEnvironment2D);
    addStringAction("createTovoEnvironment", &EnvironmentController::createTovoEnvironment);
    addStringAction("createTovoIntroEnvironment", &EnvironmentController::createTovoIntroEnvironment);
    addStringAction("createTovoOutroEnvironment", &EnvironmentController::createTovoOutroEnvironment);
    addStringAction("createSoundEngine", &EnvironmentController::createSoundEngine);
    initialized = true;
}

GenericEnvironment* EnvironmentController::registerEnvironment(const std::string& name,
                                                               std::unique_ptr<GenericEnvironment> scene,
                                                               ActionControllable* actions)
{
    if (!initialized)
        initialize();
    // Stored first: a null scene is refused before anything else is touched.
    GenericEnvironment* stored = store(name, std::move(scene));
    stored->setName(name);
    // The intro and outro scenes pass null here, so they are stored and can be drawn but have no
    // script actions.
    if (actions)
        addChildAction(actions, name);
    return stored;
}

void EnvironmentController::activateEnvironment(std::string name)
{
    KELVO_LOG(LogLevel::info) << "activateEnvironment() - Switching environment to "
                 << quoted(name) << "." << logEnd;
    GenericEnvironment* scene = Factory<GenericEnvironment>::find(name);
    // Made active before initialize runs, so a scene whose initialize throws still stays active.
    activeEnvironment = scene;
    scene->initialize();
}

void EnvironmentController::loadResources(std::string name)
{
    KELVO_LOG(LogLevel::info) << "loadResources() - loading resources for environment "
                 << quoted(name) << "." << logEnd;
    Factory<GenericEnvironment>::find(name)->loadResources();
}

void EnvironmentController::createEnvironment(std::string name)
{
    auto scene = std::make_unique<Environment>();
    // For example, after setPerspective(60, 1.6, 0.5, 500), each new Environment starts with those
    // values instead of its defaults.
    if (perspectiveSet)
        scene->setPerspective(fieldOfView, aspect, zNear, zFar);
    Environment* actions = scene.get();
    registerEnvironment(name, std::move(scene), actions);
}

void EnvironmentController::setPerspective(float fovy, float aspect, float zNear, float zFar)
{
    fieldOfView = fovy;
    this->aspect = aspect;
    this->zNear = zNear;
    this->zFar = zFar;
    perspectiveSet = true;
    // Scenes that are not an Environment are left as they are.
    for (const auto& entry : components) {
        Environment* scene = dynamic_cast<Environment*>(entry.second.get());
        if (scene)
            scene->setPerspective(fovy, aspect, zNear, zFar);
    }
}

void EnvironmentController::createEnvironment2D(std::string name)
{
    auto scene = std::make_unique<Environment2D>();
    Environment2D* actions = scene.get();
    registerEnvironment(name, std::move(scene), actions);
}

void EnvironmentController::createTovoEnvironment(std::string name)
{
    auto scene = std::make_unique<TovoEnvironment>();
    TovoEnvironment* actions = scene.get();
    registerEnvironment(name, std::move(scene), actions);
}

void EnvironmentController::createTovoIntroEnvironment(std::string name)
{
    registerEnvironment(name, std::make_unique<TovoIntroEnvironment>(), nullptr);
}

void EnvironmentController::createTovoOutroEnvironment(std::string name)
{
    registerEnvironment(name, std::make_unique<TovoOutroEnvironment>(), nullptr);
}

// Every sound engine action name refers to the same shared instance.
void EnvironmentController::createSoundEngine(std::string name)
{
    // A child only: the engine is no scene and never enters the scene table.
    addChildAction(SoundEngine::getInstance(), name);
}

void EnvironmentController::exit()
{
    // Leaves through an exception, so the caller's handler decides how the program ends.
    throw ExitNowException("Exit requested.");
}

void EnvironmentController::render(double time)
{
    if (!activeEnvironment) {
        const char* message = "render() - No environment available! Unable to render the scene.";
        KELVO_LOG(LogLevel::error) << message << logEnd;
        throw EnvironmentControllerException(message);
    }
    // The view state is set again every frame, because the active scene can change between frames.
    activeEnvironment->setViewState();
    activeEnvironment->render(time);
}

GenericEnvironment* EnvironmentController::getActiveEnvironment()
{
    if (!activeEnvironment) {
        const char* message = "getActiveEnvironment() - No environments active!";
        KELVO_LOG(LogLevel::error) << message << logEnd;
        throw EnvironmentControllerException(message);
    }
    return activeEnvironment;
}
