/*
 * Tests EnvironmentController through the same string and float actions a timeline sends it, using
 * RecordingScene objects that log each call made on them, in order, into calls and renderTimes.
 * The fixture registers intro and outro with no scene active, and LogCapture counts the error
 * lines logged during a check. The tests pin down these rules: every activation initialises the
 * scene again; loading leaves the active scene as it is; an unknown name fails with the factory's
 * exception and logs nothing; rendering or asking for the active scene before any activation logs
 * one error and throws. They also show which created scenes can be reached as named children for
 * dotted action paths.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ComponentExceptions.h"
#include "Environment.h"
#include "EnvironmentController.h"
#include "ExitNowException.h"
#include "RecordingScene.h"
#include "TestSupport.h"
#include "TimedAction.h"
#include "Timeline.h"
#include "TovoEnvironment.h"
#include "TovoIntroEnvironment.h"
#include "TovoOutroEnvironment.h"

namespace {
// The expected order of a RecordingScene's calls, compared with its calls member.
typedef std::vector<std::string> Calls;

// A scripting object standing in for a scene's actions.
class Counter : public Action<Counter> {
public:
    Counter() { addAction("count", &Counter::count); }
    void count() { ++counted; }
    int counted = 0;
};

class EnvironmentControllerTest : public ::testing::Test {
protected:
    // Both scenes are registered before each test, so a test starts with two known, inactive and
    // untouched scenes.
    EnvironmentControllerTest() : intro(registerRecordingScene(controller, "intro")), outro(registerRecordingScene(controller, "outro")) {}

    EnvironmentController controller;
    RecordingScene& intro;  // the controller's
    RecordingScene& outro;
};
}

TEST_F(EnvironmentControllerTest, RegisteringNamesTheScene)
{
    EXPECT_EQ(intro.getName(), "intro");
    EXPECT_EQ(outro.getName(), "outro");
    EXPECT_TRUE(intro.calls.empty()) << "a new scene is neither initialised nor loaded";
}

TEST_F(EnvironmentControllerTest, ActivationMakesTheSceneActiveAndInitialisesItEachTime)
{
    LogCapture log;
    controller.stringAction("setActiveEnvironment", "intro");
    EXPECT_TRUE(log.contains("[info] environmentcontroller::activateEnvironment() - Switching environment to "
                             "\"intro\".\n"))
        << log.text();
    EXPECT_EQ(controller.getActiveEnvironment(), &intro);
    EXPECT_EQ(intro.calls, Calls({"initialize"}));
    EXPECT_TRUE(intro.isInitialized());

    // Leaving intro makes no call on it; coming back initialises it again, so it has two entries
    // while outro has one.
    controller.stringAction("setActiveEnvironment", "outro");
    controller.stringAction("setActiveEnvironment", "intro");
    EXPECT_EQ(controller.getActiveEnvironment(), &intro);
    EXPECT_EQ(intro.calls, Calls({"initialize", "initialize"}));
    EXPECT_EQ(outro.calls, Calls({"initialize"}));
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(EnvironmentControllerTest, LoadResourcesLoadsWithoutActivating)
{
    LogCapture log;
    controller.stringAction("loadResources", "outro");
    EXPECT_TRUE(log.contains("[info] environmentcontroller::loadResources() - loading resources for environment "
                             "\"outro\".\n"))
        << log.text();
    EXPECT_EQ(outro.calls, Calls({"loadResources"}));
    EXPECT_TRUE(outro.areResourcesLoaded());
    // Loading alone never makes a scene active, so asking for the active scene still fails.
    EXPECT_THROW(controller.getActiveEnvironment(), EnvironmentControllerException);

    controller.stringAction("setActiveEnvironment", "intro");
    controller.stringAction("loadResources", "outro");
    EXPECT_EQ(controller.getActiveEnvironment(), &intro) << "loading leaves the active scene as it is";
}

TEST_F(EnvironmentControllerTest, UnknownSceneNameFailsWithTheFactorysMessageAndActivatesNothing)
{
    controller.stringAction("setActiveEnvironment", "intro");
    // Each action gets its own LogCapture, so the error count covers only that action.
    for (const char* action : {"setActiveEnvironment", "loadResources"}) {
        LogCapture log;
        try {
            controller.stringAction(action, "nowhere");
            ADD_FAILURE() << action << " did not fail";
        } catch (ComponentNotFoundException& e) {
            EXPECT_NE(e.getMessage().find("Factory<GenericEnvironment>Exception::find() - Unable to find component "
                                          "\"nowhere\"."),
                      std::string::npos)
                << e.getMessage();
        }
        // The failure reaches the caller only as the thrown exception.
        EXPECT_EQ(log.errors(), 0) << "the factory's failure is not logged";
        EXPECT_EQ(controller.getActiveEnvironment(), &intro);
    }
    EXPECT_EQ(intro.calls, Calls({"initialize"}));
}

TEST_F(EnvironmentControllerTest, ANullSceneIsRefusedAndLeavesNoEntryBehind)
{
    Counter actions;
    // A null scene is refused before anything is stored: the name, the scene and the scripting
    // object are all left unregistered.
    EXPECT_THROW(controller.registerEnvironment("empty", nullptr, &actions), InvalidParameterValueException);
    EXPECT_FALSE(controller.exists("empty"));
    EXPECT_EQ(controller.getChildAction("empty"), nullptr) << "no scripting part without its scene";
    // The name is as unknown as any other: the factory's own failure, and nothing activated.
    for (const char* action : {"setActiveEnvironment", "loadResources"})
        EXPECT_THROW(controller.stringAction(action, "empty"), ComponentNotFoundException) << action;
    EXPECT_THROW(controller.getActiveEnvironment(), EnvironmentControllerException);
}

TEST_F(EnvironmentControllerTest, RenderSetsTheActiveScenesViewThenRendersItAtTheTime)
{
    controller.stringAction("setActiveEnvironment", "intro");
    // Each render first sets the active scene's view, then renders it at the time given,
    // unchanged.
    controller.render(2.5);
    controller.render(2.75);
    EXPECT_EQ(intro.calls, Calls({"initialize", "view", "render", "view", "render"}));
    EXPECT_EQ(intro.renderTimes, std::vector<double>({2.5, 2.75}));
    EXPECT_TRUE(outro.calls.empty());
}

TEST_F(EnvironmentControllerTest, RenderWithoutAnActiveSceneIsAnError)
{
    // The same text appears in the exception after "EnvironmentControllerException::" and in the
    // log after "[error] environmentcontroller::".
    const char* const message = "render() - No environment available! Unable to render the scene.";
    LogCapture log;
    try {
        controller.render(0.0);
        ADD_FAILURE() << "render did not fail";
    } catch (EnvironmentControllerException& e) {
        EXPECT_NE(e.getMessage().find(std::string("EnvironmentControllerException::") + message), std::string::npos);
    }
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.contains(std::string("[error] environmentcontroller::") + message + "\n")) << log.text();
    EXPECT_TRUE(intro.calls.empty());
}

TEST_F(EnvironmentControllerTest, AskingForTheActiveSceneBeforeAnyActivationIsAnError)
{
    LogCapture log;
    EXPECT_THROW(controller.getActiveEnvironment(), EnvironmentControllerException);
    EXPECT_EQ(log.errors(), 1);
    EXPECT_TRUE(log.contains("[error] environmentcontroller::getActiveEnvironment() - No environments active!\n"));
}

TEST_F(EnvironmentControllerTest, ExitThrowsTheExitRequest)
{
    LogCapture log;
    try {
        // "exit" takes no parameter; it raises ExitNowException without logging an error.
        controller.action("exit");
        ADD_FAILURE() << "exit did not throw";
    } catch (ExitNowException& e) {
        EXPECT_NE(e.getMessage().find("ExitNowException::Exit requested."), std::string::npos) << e.getMessage();
    }
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(EnvironmentControllerTest, SceneNameRegisteredAgainReachesTheLaterSceneOnly)
{
    Counter first;
    Counter second;
    RecordingScene& earlier = registerRecordingScene(controller, "intro", &first);
    controller.stringAction("setActiveEnvironment", "intro");
    // Registering "intro" a second time sends later lookups by name to the replacement, while the
    // scene that is already active stays active until the next activation.
    RecordingScene& replacement = registerRecordingScene(controller, "intro", &second);
    EXPECT_EQ(controller.getActiveEnvironment(), &earlier) << "the replaced scene stays active";

    controller.action("intro.count");
    EXPECT_EQ(first.counted, 0);
    EXPECT_EQ(second.counted, 1);
    controller.stringAction("setActiveEnvironment", "intro");
    EXPECT_EQ(controller.getActiveEnvironment(), &replacement);
    // The earlier scene can still be read after being replaced, because the controller keeps it;
    // the fixture's first intro received no calls.
    EXPECT_EQ(earlier.calls, Calls({"initialize"})) << "a replaced scene lives as long as the controller";
    EXPECT_TRUE(intro.calls.empty());
}

TEST_F(EnvironmentControllerTest, SceneWithoutActionsIsNotAChild)
{
    try {
        // outro was registered without a scripting object, so the dotted path finds no child of
        // that name.
        controller.action("outro.count");
        ADD_FAILURE() << "a scene without actions was reached";
    } catch (ActionControllableException& e) {
        EXPECT_NE(e.getMessage().find("childAction() - Child action \"outro\" not found!"), std::string::npos);
    }
}

TEST_F(EnvironmentControllerTest, TimelineDrivesTheControllerAsItsRoot)
{
    // Timeline updates fire actions whose times have been reached: 0 loads, 1.5 also activates,
    // and 2.0 reaches exit and throws. Rendering is not driven by the timeline, so it is called
    // here by hand.
    Timeline timeline;
    timeline.setRoot(&controller);
    timeline.addTimedAction(TimedAction(0.0, "loadResources", ActionKindString, "outro"));
    timeline.addTimedAction(TimedAction(1.0, "setActiveEnvironment", ActionKindString, "outro"));
    timeline.addTimedAction(TimedAction(2.0, "exit", ActionKindNone, ""));
    timeline.update(0.0f);
    EXPECT_EQ(outro.calls, Calls({"loadResources"}));
    timeline.update(1.5f);
    controller.render(1.5);
    EXPECT_EQ(outro.calls, Calls({"loadResources", "initialize", "view", "render"}));
    EXPECT_THROW(timeline.update(2.0f), ExitNowException);
}

// Without the fixture, this controller's first scene is registered into an empty controller, and
// activation still finds it.
TEST(EnvironmentControllerCreation, FirstRegistrationInitialisesAControllerThatWasNot)
{
    EnvironmentController controller;
    RecordingScene& scene = registerRecordingScene(controller, "a");
    EXPECT_THROW(controller.getActiveEnvironment(), EnvironmentControllerException);
    controller.stringAction("setActiveEnvironment", "a");
    EXPECT_EQ(controller.getActiveEnvironment(), &scene);
}

TEST_F(EnvironmentControllerTest, SoundEngineBecomesAChildUnderEachNameButNoScene)
{
    // Each sound engine can be reached as a child under its own name, but neither is a scene, so
    // activating one fails as for any unknown name.
    controller.stringAction("createSoundEngine", "music");
    controller.stringAction("createSoundEngine", "voices");
    LogCapture log;
    controller.action("music.play");
    controller.action("voices.play");
    EXPECT_EQ(log.text().find("[info] soundengine::play() - Playing sound.\n[info] soundengine::play() - Playing "
                              "sound.\n"),
              0u)
        << log.text();
    EXPECT_THROW(controller.stringAction("setActiveEnvironment", "music"), ComponentNotFoundException);
    EXPECT_EQ(log.errors(), 0);
}

TEST_F(EnvironmentControllerTest, TheTalkingSceneIsAChildAndTheIntroAndCreditsAreNot)
{
    // All three create actions add a scene named after their parameter, but only the
    // TovoEnvironment can be reached as a child for dotted actions.
    controller.stringAction("createTovoEnvironment", "kiro");
    controller.stringAction("createTovoIntroEnvironment", "alku");
    controller.stringAction("createTovoOutroEnvironment", "loppu");
    TovoEnvironment* kiro = dynamic_cast<TovoEnvironment*>(controller.Factory<GenericEnvironment>::find("kiro"));
    ASSERT_NE(kiro, nullptr);
    EXPECT_NE(dynamic_cast<TovoIntroEnvironment*>(controller.Factory<GenericEnvironment>::find("alku")), nullptr);
    EXPECT_NE(dynamic_cast<TovoOutroEnvironment*>(controller.Factory<GenericEnvironment>::find("loppu")), nullptr);
    for (const char* name : {"kiro", "alku", "loppu"})
        EXPECT_EQ(controller.Factory<GenericEnvironment>::find(name)->getName(), name);

    controller.floatAction("kiro.setEndTime", 60.0f);
    EXPECT_EQ(kiro->getEndTime(), 60.0f);

    for (std::string name : {"alku", "loppu"}) {
        try {
            controller.floatAction(name + ".setEndTime", 60.0f);
            ADD_FAILURE() << name << " was reached as a child";
        } catch (ActionControllableException& e) {
            EXPECT_NE(e.getMessage().find("childFloatAction() - Child action \"" + name + "\" not found!"),
                      std::string::npos)
                << e.getMessage();
        }
    }
}

TEST_F(EnvironmentControllerTest, The3DSceneIsAChildWhosePathsReachItsObjects)
{
    // A created 3D scene starts neither initialised nor loaded. Dotted paths pass through it to
    // its camera controller, its texture manager and its faders by name, as
    // "space.fade.setDuration" shows.
    controller.stringAction("createEnvironment", "space");
    Environment* space = dynamic_cast<Environment*>(controller.Factory<GenericEnvironment>::find("space"));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->getName(), "space");
    EXPECT_FALSE(space->isInitialized()) << "neither initialised nor loaded on creation";
    EXPECT_FALSE(space->areResourcesLoaded());

    controller.stringAction("space.cameraController.createHpbCamera", "eye");
    controller.stringAction("space.textureManager.createTexture", "sky.jpg");
    controller.stringAction("space.createFader", "fade");
    controller.floatAction("space.fade.setDuration", 4.0f);
    EXPECT_TRUE(space->getCameraController().exists("eye"));
    EXPECT_TRUE(space->getTextureManager().exists("sky.jpg"));
    EXPECT_FLOAT_EQ(space->getFaders().find("fade")->getDuration(), 4.0f);
}
