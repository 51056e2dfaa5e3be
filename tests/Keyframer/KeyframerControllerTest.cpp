/*
 * Exercises the keyframer controller with no scene attached. It creates and owns keyframers, finds
 * them by id, passes its frame rate to each keyframer whether that keyframer was made before or
 * after the rate was set, and lists them through the log. Each test builds its own controller, and
 * LogCapture collects the log lines so the exact text and the number of warnings can be compared.
 */
#include "KeyframerController.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "Keyframer.h"
#include "TestSupport.h"

TEST(KeyframerController, InitializeWarnsOnlyWithoutKeyframers)
{
    // A null scene is enough for everything these tests call.
    KeyframerController controller(nullptr);
    {
        LogCapture log;
        Log::getInstance()->setLevel(LogLevel::info);
        controller.initialize();
        EXPECT_EQ(log.text(), "[warning] keyframercontroller::initialize() - No keyframers available.\n");
        EXPECT_EQ(log.warnings(), 1);
    }
    // Once one keyframer exists, initialize logs a single info line and no warning.
    controller.createKeyframer();
    LogCapture log;
    Log::getInstance()->setLevel(LogLevel::info);
    controller.initialize();
    EXPECT_EQ(log.text(), "[info] keyframercontroller::initialize() - Initializing keyframers.\n");
    EXPECT_EQ(log.warnings(), 0);
}

TEST(KeyframerController, FindsTheFirstKeyframerWithAnId)
{
    KeyframerController controller(nullptr);
    Keyframer* first = controller.createKeyframer();
    Keyframer* second = controller.createKeyframer();
    Keyframer* other = controller.createKeyframer();
    // Two keyframers share id 4 and one has id 0, so the search must stop at the first match and
    // treat 0 as an ordinary id.
    first->setId(4);
    second->setId(4);
    other->setId(0);
    EXPECT_EQ(controller.getKeyframerCount(), 3);

    LogCapture log;
    EXPECT_EQ(controller.findKeyframer(4), first);
    EXPECT_EQ(controller.findKeyframer(0), other);
    EXPECT_EQ(log.warnings(), 0);
    // Each miss returns null and logs one warning naming the id, negative ids included.
    EXPECT_EQ(controller.findKeyframer(7), nullptr);
    EXPECT_EQ(controller.findKeyframer(-1), nullptr);
    EXPECT_EQ(log.warnings(), 2);
    EXPECT_EQ(log.text(), "[warning] keyframercontroller::findKeyframer() - Didn't find keyframer (id 7) \n"
                          "[warning] keyframercontroller::findKeyframer() - Didn't find keyframer (id -1) \n");
}

TEST(KeyframerController, FrameRateReachesEarlierAndLaterKeyframers)
{
    KeyframerController controller(nullptr);
    Keyframer* before = controller.createKeyframer();
    // The rate is set between the two creations, so both the earlier and the later keyframer must
    // pick it up.
    controller.setFrameRate(30);
    Keyframer* after = controller.createKeyframer();
    for (Keyframer* k : {before, after}) {
        k->addPositionKey(0, Vector(0, 0, 0), 0, 0, 0);
        k->addPositionKey(30, Vector(30, 0, 0), 0, 0, 0);
        k->setPositionRange(0, 30);
        // Frame 15 of 30 at 30 frames per second (frame 12 would give 11.28).
        EXPECT_NEAR(k->getPosition(0.5f).x, 15, 1e-4);
    }
}

TEST(KeyframerController, ListsItsKeyframers)
{
    KeyframerController controller(nullptr);
    controller.createKeyframer()->setName("One");
    controller.createKeyframer()->setName("Two");
    LogCapture log;
    Log::getInstance()->setLevel(LogLevel::info);
    // The listing goes to the log: a count, then for each keyframer in creation order its name,
    // its pivot and an empty position dump.
    controller.toString();
    EXPECT_EQ(log.text(), "[info] keyframercontroller::toString() - Listing 2 keyframers:\n"
                          "[info] keyframer::writeToLog(\"One\")\n"
                          "[info] keyframer::  * pivot: x=0, y=0, z=0\n"
                          "[info] keyframer::writeToLog(\"One\") - Dumping position interpolator: \n\n"
                          "[info] keyframer::writeToLog(\"Two\")\n"
                          "[info] keyframer::  * pivot: x=0, y=0, z=0\n"
                          "[info] keyframer::writeToLog(\"Two\") - Dumping position interpolator: \n\n");
}

// The keyframers and their tracks go with the controller (with their scene): a scene thrown away
// leaves nothing of them behind.
TEST(KeyframerController, ItsKeyframersGoWithIt)
{
    const std::size_t before = heapBytesInUse();
    std::size_t filled = 0;
    {
        KeyframerController controller(nullptr);
        for (int i = 0; i < 200; ++i) {
            Keyframer* keyframer = controller.createKeyframer();
            for (int frame = 0; frame < 50; ++frame)
                keyframer->addPositionKey(static_cast<float>(frame), Vector(static_cast<float>(frame), 0, 0), 0, 0, 0);
        }
        // Measured inside the scope, while the controller still holds all 200 keyframers of 50
        // keys each.
        filled = heapBytesInUse();
    }
    // 10,000 keys of at least 24 bytes each were held.
    ASSERT_GT(filled, before + 200000);
    // After the controller's scope ends, the heap must be back within 4096 bytes of where it
    // started.
    EXPECT_LT(heapBytesInUse(), before + 4096);
}
