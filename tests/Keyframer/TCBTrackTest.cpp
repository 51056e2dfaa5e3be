/*
 * Tests the TCB key tracks for floats, vectors, heading-pitch-bank angles and quaternions. Keys
 * carry tension, continuity and bias values. One table of cases runs through the float, vector and
 * HPB tracks alike: each case builds a fresh track from its keys, range, loop flag and frame rate,
 * then reads it at a time given in seconds. The other tests cover time-to-frame wrapping, key
 * validation, key order on insertion, the range the keys set, text output and frame-level logging.
 * Expected spline values follow the Hermite basis with the tangents named in the case comments.
 */
#include "keyframer/TCBFloatInterpolator.h"

#include <gtest/gtest.h>

#include "keyframer/HPBInterpolator.h"
#include "keyframer/QuaternionInterpolator.h"
#include "keyframer/TCBVectorInterpolator.h"

#include <cmath>
#include <limits>
#include <vector>

#include "TestSupport.h"

namespace {

// One key of a table case; tension, continuity and bias must each lie in [0, 1] or the track
// refuses the key.
struct Key {
    float frame, value, tension, continuity, bias;
};

struct TrackCase {
    const char* name;
    std::vector<Key> keys;  // in add order
    // When false, start and end are ignored and the track keeps the range its keys gave it.
    bool hasRange;
    float start, end;       // frames
    bool loop;
    float fps;
    // Turned into a frame as time times fps, then wrapped into the range when the track loops.
    float time;             // seconds
    float expected;
};

const bool NO_RANGE = false;
const bool RANGE = true;

// There is no general definition, so only the three specialisations below can be used.
template <typename Track> auto valueOf(float v);
template <> auto valueOf<TCBFloatInterpolator>(float v)
{
    return v;
}
template <> auto valueOf<TCBVectorInterpolator>(float v)
{
    return Vector(v, 2 * v, -v);
}
template <> auto valueOf<HPBInterpolator>(float v)
{
    return Vector(v, 2 * v, -v);
}

void expectVectorNear(const Vector& actual, const Vector& expected, const char* name)
{
    EXPECT_NEAR(actual.x, expected.x, 2e-4) << name;
    EXPECT_NEAR(actual.y, expected.y, 2e-4) << name;
    EXPECT_NEAR(actual.z, expected.z, 2e-4) << name;
}

// Each case gets a new track, so keys from one case never carry into the next; setLoop is called
// even when loop is false.
template <typename Track> Track buildTrack(const TrackCase& c)
{
    Track track(c.fps);
    for (const Key& k : c.keys)
        track.addKey(k.frame, valueOf<Track>(k.value), k.tension, k.continuity, k.bias);
    if (c.hasRange)
        track.setRange(c.start, c.end);
    track.setLoop(c.loop);
    return track;
}

}  // namespace

TEST(TCBTrack, EvaluatesTheTableOfCases)
{
    const std::vector<Key> rising48 = {{0, 0, 0, 0, 0}, {48, 10, 0, 0, 0}};
    // The same keys as rising48, added in the opposite order, so the range the keys set differs.
    const std::vector<Key> falling48 = {{48, 10, 0, 0, 0}, {0, 0, 0, 0, 0}};
    const std::vector<Key> rising10 = {{0, 0, 0, 0, 0}, {10, 10, 0, 0, 0}};
    const std::vector<Key> tense10 = {{0, 0, 1, 0, 0}, {10, 10, 0, 0, 0}};
    const std::vector<Key> tenseEnd10 = {{0, 0, 0, 0, 0}, {10, 10, 1, 0, 0}};
    // Inside a looping [0, 10]: at frame 2, u = 0.4 and h01 = 0.352, giving 10·0.352 = 3.52. At
    // frame 9, u = 0.8 and h00 = 0.104, giving 10·0.104 = 1.04.
    const std::vector<Key> loop5 = {{0, 0, 0, 0, 0}, {5, 10, 0, 0, 0}};
    // Flat at 0, then flat at 10. At frame 12.5, u = 0.25, and the case gives 10·0.15625 +
    // 10·0.09375 = 2.5.
    const std::vector<Key> step = {{0, 0, 0, 0, 0}, {10, 0, 0, 1, 0}, {20, 10, 0, 0, 0}, {30, 10, 0, 0, 0}};
    // At frame 15, u = 0.5 in the segment from 10 down to 0: 10·h00 + 10·h10 - 10·h11 = 5 + 1.25 +
    // 1.25 = 7.5.
    const std::vector<Key> peak = {{0, 0, 0, 0, 0}, {10, 10, 0, 0, 1}, {20, 0, 0, 0, 0}};
    // Looping over [0, 12] at frame 2, u = 0.5: 10·h01 - 5·h10 + 10·h11 = 5 - 0.625 - 1.25 =
    // 3.125.
    const std::vector<Key> three = {{0, 0, 0, 0, 0}, {4, 10, 0, 0, 0}, {8, 20, 0, 0, 0}};
    // Keys at 5 and 8 inside a range from 0. Looping at frame 9 runs from 7 at frame 8 back to 3
    // at frame 10 with both tangents 0, so u = 0.5 gives 5.
    const std::vector<Key> late = {{5, 3, 0, 0, 0}, {8, 7, 0, 0, 0}};
    // The second key on frame 10 goes in front of the first, giving 0:0, 10:5, 10:10. At frame 5
    // the tangents are 2.5 and 5, so 5·0.5 + 2.5·0.125 - 5·0.125 = 2.1875.
    const std::vector<Key> tie = {{0, 0, 0, 0, 0}, {10, 10, 0, 0, 0}, {10, 5, 0, 0, 0}};

    // With rising48 at 24 fps, time 1 s is frame 24 of [0, 48] (u = 0.5), and 0.5 s is frame 12 (u
    // = 0.25). At u = 0.25, h00, h10, h01 and h11 are 0.84375, 0.140625, 0.15625 and -0.046875.
    const TrackCase cases[] = {
        {"no keys gives the default", {}, RANGE, 0, 10, false, 24, 1, 0},
        {"range start gives the first key", rising48, RANGE, 0, 48, false, 24, 0, 0},
        {"range end gives the last key", rising48, RANGE, 0, 48, false, 24, 2, 10},
        {"midway is the spline at u = 0.5", rising48, RANGE, 0, 48, false, 24, 1, 5},
        // Catmull-Rom at u = 0.25 with both tangents 5: 10·h01 + 5·(h10 + h11).
        {"quarter way is the spline at u = 0.25", rising48, RANGE, 0, 48, false, 24, 0.5f, 2.03125f},
        {"before the range gives the first key", rising48, RANGE, 0, 48, false, 24, -1, 0},
        {"after the range gives the last key", rising48, RANGE, 0, 48, false, 24, 3, 10},

        // Added 48 then 0: the range only grows from the key at 48, so it stays [48, 48].
        {"descending keys up to the first key", falling48, NO_RANGE, 0, 0, false, 24, 0, 0},
        {"descending keys before the first key", falling48, NO_RANGE, 0, 0, false, 24, -2, 0},
        {"descending keys mid track hold the last", falling48, NO_RANGE, 0, 0, false, 24, 1, 10},
        {"descending keys after the track", falling48, NO_RANGE, 0, 0, false, 24, 3, 10},

        // Ascending keys keep the range at the first key's frame.
        {"ascending keys without range at the first key", rising10, NO_RANGE, 0, 0, false, 1, 0, 0},
        {"ascending keys without range mid track", rising10, NO_RANGE, 0, 0, false, 1, 5, 10},

        {"two keys at u = 0.5, tangents 5 and 5", rising10, RANGE, 0, 10, false, 1, 5, 5},
        {"tension 1 at u = 0.5", tense10, RANGE, 0, 10, false, 1, 5, 5},
        {"tension 1 at u = 0.25 is 10·h01(0.25)", tense10, RANGE, 0, 10, false, 1, 2.5f, 1.5625f},
        {"the end key's tension takes no part", tenseEnd10, RANGE, 0, 10, false, 1, 2.5f, 2.03125f},
        // Continuity 1 on the key at 10: T1 = T2 = 10, so 10·h01 + 10·(h10 + h11) at u = 0.25.
        {"continuity 1 opens both tangents", step, RANGE, 0, 30, false, 1, 12.5f, 2.5f},
        // Bias 1 on the key at 10: T1 = 10, T2 = -10 in the segment down to 0.
        {"bias 1 weights the incoming differences", peak, RANGE, 0, 20, false, 1, 15, 7.5f},

        // Looping [0, 10] with keys at 0 and 5: at frame 2 u = 0.4 and both tangents are 0.
        {"looping at frame 2", loop5, RANGE, 0, 10, true, 24, 2.0f / 24, 3.52f},
        {"looping one period later", loop5, RANGE, 0, 10, true, 24, 12.0f / 24, 3.52f},
        // Frame 9 lies in the last segment, from the key at 5 back to the first value at 10.
        {"looping at frame 9", loop5, RANGE, 0, 10, true, 24, 9.0f / 24, 1.04f},
        {"looping frame -1 wraps to frame 9", loop5, RANGE, 0, 10, true, 24, -1.0f / 24, 1.04f},
        {"looping frame 19 wraps to frame 9", loop5, RANGE, 0, 10, true, 24, 19.0f / 24, 1.04f},
        {"looping at the range end", loop5, RANGE, 0, 10, true, 24, 10.0f / 24, 0},
        // The first segment's p0 is the last key: T1 = 0.5·((0 - 20) + (10 - 0)) = -5, T2 = 10.
        {"looping first segment takes the last key before it", three, RANGE, 0, 12, true, 1, 2, 3.125f},
        {"looping range with start >= end stays at its start", rising10, RANGE, 5, 5, true, 1, 0, 10},
        {"looping range with start > end stays at its start", rising10, RANGE, 5, 2, true, 1, 7, 10},

        // A range that starts before the first key holds the first value until that key.
        {"before the first key inside the range", late, RANGE, 0, 10, false, 1, 2, 3},
        {"looping before the first key inside the range", late, RANGE, 0, 10, true, 1, 12, 3},
        {"looping last segment returns to the first value", late, RANGE, 0, 10, true, 1, 9, 5},

        // A key on an existing frame goes in front of it, and the range widens to [0, 10].
        {"tied frame is inserted in front", tie, NO_RANGE, 0, 0, false, 1, 5, 2.1875f},
        {"tied frame leaves the older key last", tie, NO_RANGE, 0, 0, false, 1, 10, 10},
    };
    // The vector tracks run every case too, with each value v spread as (v, 2v, -v): every
    // component follows the same spline.
    for (const TrackCase& c : cases) {
        // The float track is held to 1e-4; the vector helper allows 2e-4 per component.
        EXPECT_NEAR(buildTrack<TCBFloatInterpolator>(c).interpolateValue(c.time), c.expected, 1e-4) << c.name;
        const Vector expected = valueOf<TCBVectorInterpolator>(c.expected);
        expectVectorNear(buildTrack<TCBVectorInterpolator>(c).interpolateValue(c.time), expected, c.name);
        // The HPB track takes the same vectors as its angles and must follow the same spline.
        expectVectorNear(buildTrack<HPBInterpolator>(c).interpolateValue(c.time), expected, c.name);
    }
}

// setDefaultValue sets what an empty track returns; the table's empty case shows 0 without it.
TEST(TCBTrack, AnEmptyTrackGivesTheDefaultValueItWasGiven)
{
    TCBFloatInterpolator track(24);
    track.setDefaultValue(3);
    EXPECT_EQ(track.interpolateValue(1), 3);
}

TEST(TCBTrack, RangeFollowsTheKeysAsTheyWereBeforeInsertion)
{
    TCBFloatInterpolator track(24);
    track.addKey(48, 10);
    EXPECT_EQ(track.getStartFrame(), 48);
    EXPECT_EQ(track.getEndFrame(), 48);
    track.addKey(0, 0);
    // Adding frame 0 in front of the only key, at 48, leaves the range alone.
    EXPECT_EQ(track.getStartFrame(), 48);
    EXPECT_EQ(track.getEndFrame(), 48);
    track.addKey(24, 5);
    // This key is added while the keys are 0 and 48, so the range now spans them; the key itself
    // goes between them in frame order.
    EXPECT_EQ(track.getStartFrame(), 0);
    EXPECT_EQ(track.getEndFrame(), 48);
    EXPECT_EQ(track.toString(), "3 keys:  frame 0.00: 0.00\n  frame 24.00: 5.00\n  frame 48.00: 10.00\n");
}

TEST(TCBTrack, TimeToFrameWrapsInBothDirections)
{
    struct Case {
        float start, end, time, fps;
        bool loop;
        float frame;
    } cases[] = {
        {0, 10, 2, 24, false, 48}, {0, 10, -1, 24, false, -24}, {0, 10, 12, 1, true, 2},
        {0, 10, -1, 1, true, 9},   {0, 10, -10, 1, true, 0},    {5, 15, 3, 1, true, 13},
        {5, 15, 25, 1, true, 5},   {7, 7, 100, 1, true, 7},     {8, 2, 1, 1, true, 8},
    };
    // Without looping the frame is time times fps, negative times included. With looping it is
    // wrapped into [start, end): for start 5 and end 15, time 3 gives 3 + 10 = 13 and time 25
    // gives 25 - 20 = 5. A range with start >= end yields its start.
    for (const Case& c : cases)
        EXPECT_NEAR(TCBFloatInterpolator::timeToFrame(c.start, c.end, c.time, c.fps, c.loop), c.frame, 1e-5)
            << c.start << " " << c.end << " " << c.time;
}

TEST(TCBKey, RefusesSplineParametersOutsideZeroToOne)
{
    const std::string prefix = "KelvoEngineException::::InvalidParameterValueException::TCBKey<keyType>::Constructor - "
                               "Unable to create key. Spline flags contain illegal ";
    // A NaN parameter is refused with the below-zero message.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float tension, continuity, bias;
        const char* message;  // null when the key is allowed
    } cases[] = {
        {-0.1f, 0, 1.5f, "(below zero) values"},
        {1.5f, 0, 0, "(above one) values"},
        {0, 2, -1, "(below zero) values"},
        {0, 0, 1.01f, "(above one) values"},
        {nan, 0, 0, "(below zero) values"},
        {0, 0, 0, nullptr},
        {1, 1, 1, nullptr},
    };
    // When a key breaks both bounds, as -0.1 with 1.5 does, the below-zero message is the one
    // given.
    for (const Case& c : cases) {
        TCBFloatInterpolator track(24);
        try {
            track.addKey(3, 1, c.tension, c.continuity, c.bias);
            EXPECT_EQ(c.message, nullptr) << c.tension << " " << c.continuity << " " << c.bias;
            EXPECT_EQ(track.getKeyCount(), 1);
        } catch (const InvalidParameterValueException& e) {
            ASSERT_NE(c.message, nullptr) << e.getMessage();
            EXPECT_EQ(e.getMessage(), prefix + c.message);
            // A refused key leaves the track empty.
            EXPECT_EQ(track.getKeyCount(), 0);
        }
    }
}

TEST(TCBTrack, FloatTextListsEveryKey)
{
    TCBFloatInterpolator track(24);
    // An empty track's text is the empty string, without even a count line.
    EXPECT_EQ(track.toString(), "");
    track.addKey(48, 10);
    track.addKey(0, 0.5f);
    EXPECT_EQ(track.toString(), "2 keys:  frame 0.00: 0.50\n  frame 48.00: 10.00\n");
}

TEST(TCBTrack, FrameDebugLinesOnlyAtLevelFour)
{
    TCBFloatInterpolator track(24);
    track.addKey(0, 0);
    track.addKey(48, 10);
    track.setRange(0, 48);
    {
        LogCapture log;
        Log::getInstance()->setLevel(LogLevel::debug);
        track.interpolateValue(1);
        // At debug level, interpolation logs nothing.
        EXPECT_EQ(log.text(), "");
    }
    LogCapture log;
    Log::getInstance()->setLevel(LogLevel::frame);
    // At frame level each read logs the frame and range, then the segment data. With only two
    // keys, the outside neighbours k0 and k3 repeat the end values 0 and 10.
    EXPECT_NEAR(track.interpolateValue(1), 5, 1e-4);
    EXPECT_EQ(log.text(), "[debug_fdraw] tcbinterpolator::interpolateValue() - Frame 24 of [0,48]\n"
                          "[debug_fdraw] tcbfloatinterpolator::interpolate() calc data. u: 0.5, k0: 0, k1: 0, "
                          "k2: 10, k3: 10,  t: 0, c: 0, b: 0\n");
}

TEST(TCBTrack, VectorDefaultIsZeroAndVectorTextsHideValues)
{
    TCBVectorInterpolator track(24);
    // An empty vector track gives the zero vector.
    expectVectorNear(track.interpolateValue(3), Vector(0, 0, 0), "default");
    EXPECT_EQ(track.toString(), "");
    track.addKey(12, Vector(1, 2, 3));
    // Vector keys print DISABLED in place of their value.
    EXPECT_EQ(track.toString(), "1 keys:  frame 12.00: DISABLED\n");

    HPBInterpolator angles(1);
    // HPB keys take the three angles separately; the seven-argument form adds tension, continuity
    // and bias after them.
    angles.addKey(5, 0.1f, 0.2f, 0.3f);
    EXPECT_EQ(angles.toString(), "1 keys:  frame 5.00: DISABLED\n");
    expectVectorNear(angles.interpolateValue(5), Vector(0.1f, 0.2f, 0.3f), "hpb key");
    // A bias of -1 is refused and the key count stays at 1.
    EXPECT_THROW(angles.addKey(6, 0, 0, 0, 0, 0, -1), InvalidParameterValueException);
    EXPECT_EQ(angles.getKeyCount(), 1);
}

TEST(TCBTrack, QuaternionTrackSlerpsBetweenTheSegmentKeysOnly)
{
    const float pi = 3.14159265f;
    // The expected sin(pi/8) and cos(pi/8) at the midpoint show this as a turn of pi/2 about z.
    const Quaternion quarterTurn(pi / 2, 0, 0, 1);
    // Every spline setting, and a third key after the segment, leaves the result alone.
    const float settings[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, 0.7f, 0.2f}};
    for (const auto& p : settings) {
        QuaternionInterpolator track(1);
        track.addKey(0, Quaternion(), p[0], p[1], p[2]);
        track.addKey(10, quarterTurn, p[0], p[1], p[2]);
        track.addKey(20, Quaternion(pi, 1, 0, 0), p[0], p[1], p[2]);
        track.setRange(0, 20);
        // Frame 5 is halfway through the first segment; neither the key at 20 nor the spline
        // settings may change the result.
        const Quaternion q = track.interpolateValue(5);
        // Half of the quarter turn about z.
        EXPECT_NEAR(q.x, 0, 1e-5);
        EXPECT_NEAR(q.y, 0, 1e-5);
        EXPECT_NEAR(q.z, std::sin(pi / 8), 1e-5);
        EXPECT_NEAR(q.w, std::cos(pi / 8), 1e-5);
        const Quaternion slerped = Quaternion().slerp(quarterTurn, 0.5f);
        // Equality is exact: the track returns the slerp result itself, not just a close value.
        EXPECT_EQ(q.z, slerped.z);
        EXPECT_EQ(q.w, slerped.w);
    }
    QuaternionInterpolator empty(24);
    // An empty quaternion track gives w = 1.
    EXPECT_EQ(empty.interpolateValue(1).w, 1.0f);
    EXPECT_EQ(empty.toString(), "");
}

TEST(TCBTrack, KeysAddedInAnyOrderEndSortedWithTheLaterOfOneFrameInFront)
{
    // A step adds a key and names the range after it; a step of frame -1 reads the track between
    // adds instead.
    struct Step {
        float frame, value;
        float start, end;  // the range after the key is added
    };
    // No step adds a key at frame -1, so it can mark a read.
    const float READ = -1;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* keys;  // the float track's text at the end
    } cases[] = {
        {"one frame", {{5, 1, 5, 5}, {5, 2, 5, 5}, {5, 3, 5, 5}},
         "3 keys:  frame 5.00: 3.00\n  frame 5.00: 2.00\n  frame 5.00: 1.00\n"},
        // The range grows from the keys there were before each insertion: [20, 30] after the third.
        {"descending", {{30, 1, 30, 30}, {20, 2, 30, 30}, {10, 3, 20, 30}},
         "3 keys:  frame 10.00: 3.00\n  frame 20.00: 2.00\n  frame 30.00: 1.00\n"},
        // A key beyond the last is appended, changing no range, even after keys that were inserted.
        {"appended between inserted keys", {{10, 1, 10, 10}, {0, 2, 10, 10}, {20, 3, 10, 10}, {10, 4, 0, 20}, {20, 5, 0, 20}},
         "5 keys:  frame 0.00: 2.00\n  frame 10.00: 4.00\n  frame 10.00: 1.00\n  frame 20.00: 5.00\n  frame 20.00: 3.00\n"},
        // Keys sorted in by a read stand behind the keys of their frame that are added later.
        {"reads between the adds",
         {{10, 1, 10, 10}, {0, 2, 10, 10}, {READ, 0, 0, 0}, {10, 3, 0, 10}, {0, 4, 0, 10}, {READ, 0, 0, 0},
          {5, 5, 0, 10}, {0, 6, 0, 10}},
         "6 keys:  frame 0.00: 6.00\n  frame 0.00: 4.00\n  frame 0.00: 2.00\n  frame 5.00: 5.00\n  frame 10.00: 3.00\n"
         "  frame 10.00: 1.00\n"},
        {"ascending with a tie at the end", {{1, 1, 1, 1}, {2, 2, 1, 1}, {3, 3, 1, 1}, {3, 4, 1, 3}},
         "4 keys:  frame 1.00: 1.00\n  frame 2.00: 2.00\n  frame 3.00: 4.00\n  frame 3.00: 3.00\n"},
    };
    for (const Case& c : cases) {
        TCBFloatInterpolator track(1);
        TCBVectorInterpolator vectors(1);
        for (const Step& s : c.steps) {
            // A read both prints the float track and reads the vector track, so the two tracks are
            // read at the same points.
            if (s.frame == READ) {
                track.toString();
                vectors.interpolateValue(0);
                continue;
            }
            track.addKey(s.frame, s.value);
            vectors.addKey(s.frame, valueOf<TCBVectorInterpolator>(s.value));
            // Start and end are checked on both tracks after every add.
            EXPECT_EQ(track.getStartFrame(), s.start) << c.name << ", key " << s.value;
            EXPECT_EQ(track.getEndFrame(), s.end) << c.name << ", key " << s.value;
            EXPECT_EQ(vectors.getStartFrame(), s.start) << c.name << ", key " << s.value;
            EXPECT_EQ(vectors.getEndFrame(), s.end) << c.name << ", key " << s.value;
        }
        EXPECT_EQ(track.toString(), c.keys) << c.name;
        // The vector track holds its keys in the same order: it gives the same values everywhere.
        track.setRange(-1, 31);
        vectors.setRange(-1, 31);
        for (float time = -0.5f; time < 31; time += 0.25f)
            expectVectorNear(vectors.interpolateValue(time), valueOf<TCBVectorInterpolator>(track.interpolateValue(time)),
                             c.name);
    }
}

TEST(TCBTrack, ACopyHoldsTheKeysInTheirOrder)
{
    TCBFloatInterpolator track(1);
    track.addKey(4, 1);
    track.addKey(4, 2);
    track.addKey(1, 3);
    // The copy is taken at three keys; the fourth add must not reach it.
    const TCBFloatInterpolator copy = track;
    track.addKey(1, 4);
    EXPECT_EQ(copy.toString(), "3 keys:  frame 1.00: 3.00\n  frame 4.00: 2.00\n  frame 4.00: 1.00\n");
    // On frames 1 and 4 alike, the later-added key is listed first.
    EXPECT_EQ(track.toString(), "4 keys:  frame 1.00: 4.00\n  frame 1.00: 3.00\n  frame 4.00: 2.00\n  frame 4.00: 1.00\n");
}
