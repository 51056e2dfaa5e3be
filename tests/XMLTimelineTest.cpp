/*
 * Tests the XML timeline reader end to end: each test writes data/t.xml into a temporary folder,
 * loads it through XMLTimeline, then advances a clock and checks which actions reached a pair of
 * recording Stage objects. The fixture wires a root Stage with a child Stage registered as
 * "scene", so names like "scene.say" route to the child, and both stages append "<clock>:
 * <prefix><call>" lines to one shared list. Loading must either succeed or throw an
 * XMLParserException whose message is compared whole, while LogCapture checks the info, warning
 * and error lines written along the way. The cases cover number parsing, file order, type words,
 * structural faults, unreadable paths, entity limits, huge values and truncated or damaged input.
 */
#include "XMLTimeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Action.inl"
#include "DOMTreeErrorReporter.h"
#include "ResourceLoader.h"
#include "StringUtil.h"
#include "HostileFiles.h"
#include "TestSupport.h"
#include "UnreadableFiles.h"
#include "Watchdog.h"

namespace {
// Each entry is one recorded call, in the order the stages received them; tests compare whole
// vectors, so both order and count matter.
typedef std::vector<std::string> Calls;

// Root of a test show: records "<clock>: <name>(<value>)" for every action that reaches it.
class Stage : public Action<Stage> {
public:
    // Keeps references to the fixture's call list and clock, so what it records reflects the clock
    // at the moment an action arrives, not the time written in the file.
    Stage(Calls& calls, const float& clock, const std::string& prefix) : calls(calls), clock(clock), prefix(prefix)
    {
        // Registers one handler for each parameter kind the XML can name: none, string, float and
        // integer.
        addAction("note", &Stage::note);
        addStringAction("say", &Stage::say);
        addFloatAction("scale", &Stage::scale);
        addIntAction("count", &Stage::count);
    }

    void note() { record("note()"); }
    void say(std::string text) { record("say(" + text + ")"); }
    // The float is widened to double for toString; the expected texts show two decimals, so 2.5
    // records as "scale(2.50)".
    void scale(float value) { record("scale(" + toString(static_cast<double>(value)) + ")"); }
    void count(int value) { record("count(" + toString(value) + ")"); }

private:
    // Stamps the call with the shared clock rather than the action's planned time: an action timed
    // 3.25 that first becomes due at update(4) records "4.00: ...". The prefix tells root calls
    // from scene calls.
    void record(const std::string& call) { calls.push_back(toString(static_cast<double>(clock)) + ": " + prefix + call); }

    Calls& calls;
    const float& clock;  // seconds
    std::string prefix;
};

// calls and clock are declared before root and scene, so they are constructed before the stages
// bind references to them; timeline comes last and gets its root in SetUp.
class XMLTimelineTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // load("t.xml") is resolved under this path, which is why every expected message names
        // "data/t.xml".
        ResourceLoader::setResourcePath("data/");
        // Makes the scene stage reachable by the name "scene"; an action named "scene.scale" then
        // reaches scene's scale handler.
        root.addChildAction(&scene, "scene");
        timeline.setRoot(&root);
    }
    void TearDown() override
    {
        // Resets the path so later tests in the same process do not read from this test's data
        // folder.
        ResourceLoader::setResourcePath("");
        TempDirTest::TearDown();
    }

    // Writes the content, then loads it; exceptions propagate to the caller, so tests that expect
    // a failure go through loadFailure instead.
    void load(const std::string& content)
    {
        writeFile("data/t.xml", content);
        timeline.load("t.xml");
    }

    // The message of the XMLParserException that loading content throws, "" when it loads.
    std::string loadFailure(const std::string& content)
    {
        // Only XMLParserException is caught here; any other exception type still escapes and fails
        // the test.
        try {
            load(content);
        } catch (const XMLParserException& e) {
            return e.getMessage();
        }
        return "";
    }

    // What fires when the clock reaches each time in turn.
    Calls play(std::initializer_list<float> times)
    {
        // Clearing first makes the result only what fired during these times, not what earlier
        // updates recorded.
        calls.clear();
        for (float time : times) {
            // The clock is set before update so each Stage stamps the time of the update that ran
            // the action.
            clock = time;
            timeline.update(time);
        }
        return calls;
    }

    Calls calls;
    float clock = 0.0f;
    Stage root{calls, clock, ""};
    Stage scene{calls, clock, "scene."};
    XMLTimeline timeline;
};

const std::string HEAD = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Every refusal message the tests compare begins with this text, ahead of the method name.
const std::string PREFIX = "KelvoEngineException::::XMLParserException::";

// Wraps body in the XML declaration and a version 1 timeline root element.
std::string show(const std::string& body)
{
    return HEAD + "<timeline version=\"1\">\n" + body + "</timeline>\n";
}
}

// Traced: note at 0 fires in update(0); say at 1.5 waits past update(1); scene.scale timed 2 first
// becomes due at update(3) and is stamped 3.00; both 3.25 actions fire at update(4). The integer
// "12abc" is sent as 12, and the none-typed action's param is dropped.
TEST_F(XMLTimelineTest, ActionsOfEveryKindReachTheRootAtTheirTimes)
{
    LogCapture log;
    load(show("  <action name=\"note\" type=\"none\" time=\"0\" param=\"ignored\"/>\n"
              "  <action name=\"say\" type=\"string\" time=\"1.5\" param=\"hello world\"/>\n"
              "  <action name=\"scene.scale\" type=\"float\" time=\"2\" param=\"2.5\"/>\n"
              "  <action name=\"count\" type=\"integer\" time=\"3.25\" param=\"12abc\"/>\n"
              "  <action name=\"scene.say\" type=\"string\" time=\"3.25\" param=\"Caf\xc3\xa9 \xe2\x82\xac\"/>\n"));
    EXPECT_EQ(timeline.getName(), "t.xml");
    EXPECT_TRUE(log.contains("[info] xmltimeline::load() - Loading Timeline from \"t.xml\"..\n"));
    EXPECT_TRUE(log.contains("[info] xmltimeline::load() - Loading completed. 5 Actions loaded to the timeline.\n"));
    EXPECT_EQ(log.errors(), 0);
    EXPECT_EQ(play({0.0f, 1.0f, 1.5f, 3.0f, 4.0f}),
              (Calls{"0.00: note()", "1.50: say(hello world)", "3.00: scene.scale(2.50)", "4.00: count(12)",
                     "4.00: scene.say(Caf\xe9 ?)"}));
}

// Only lowercase action elements that are direct children of the root count: the commented one,
// the processing instruction, the text, the capitalised Action, the one inside group and the one
// nested in another action are all skipped. The root here has no version attribute and still
// loads.
TEST_F(XMLTimelineTest, OnlyActionElementsDirectlyInTheRootAreTaken)
{
    LogCapture log;
    load(HEAD + "<!-- show -->\n<timeline>\n"
                "  <!-- <action name=\"note\" type=\"none\" time=\"0\"/> -->\n"
                "  <?tool setting?>\n"
                "  text\n"
                "  <Action name=\"note\" type=\"none\" time=\"0\"/>\n"
                "  <group><action name=\"note\" type=\"none\" time=\"0\"/></group>\n"
                "  <action name=\"say\" type=\"string\" time=\"1\" param=\"outer\">\n"
                "    <action name=\"note\" type=\"none\" time=\"0\"/>\n"
                "  </action>\n"
                "</timeline>\n");
    EXPECT_TRUE(log.contains("Loading completed. 1 Actions loaded to the timeline."));
    EXPECT_EQ(play({0.0f, 10.0f}), Calls{"10.00: say(outer)"});
}

TEST_F(XMLTimelineTest, AnEmptyTimelineLoadsNoActions)
{
    LogCapture log;
    // A self-closed root has no children, so the logged count is 0 and no time fires anything.
    load(HEAD + "<timeline/>\n");
    EXPECT_TRUE(log.contains("[info] xmltimeline::load() - Loading completed. 0 Actions loaded to the timeline.\n"));
    EXPECT_EQ(play({0.0f, 1000.0f}), Calls{});
}

TEST_F(XMLTimelineTest, TimesAreLeadingNumbersAndFileOrderIsKept)
{
    // The action at "1" is listed after the one at "2.5s" and waits for it: at update(2) the 2.5
    // action is not yet due, so nothing after it runs, and both fire together at 2.5. Spaces
    // around " 0 " are accepted.
    load(show("<action name=\"count\" type=\"integer\" time=\"-1\" param=\"1\"/>\n"
              "<action name=\"count\" type=\"integer\" time=\" 0 \" param=\"2\"/>\n"
              "<action name=\"count\" type=\"integer\" time=\"2.5s\" param=\"3\"/>\n"
              "<action name=\"count\" type=\"integer\" time=\"1\" param=\"4\"/>\n"));
    EXPECT_EQ(play({0.0f, 2.0f, 2.5f}), (Calls{"0.00: count(1)", "0.00: count(2)", "2.50: count(3)", "2.50: count(4)"}));
}

// A time or number parameter that holds no number is refused at load, naming the action, its time
// and the text; one with text after its number loads with a warning and runs with that number.
TEST_F(XMLTimelineTest, NumberTextsWithoutANumberAreRefusedAndTrailingTextIsNamed)
{
    // Used twice below, as a time and as a float parameter, to show the near-zero refusal also
    // covers plain decimal notation, not only exponents.
    const std::string zeros = "0." + std::string(400, '0') + "1";  // below the smallest double
    // Each case is one action alone in the file, so a refused case leaves nothing loaded and its
    // fired list is empty.
    struct Case {
        std::string action;   // the "action" element
        std::string refusal;  // the load failure's message after "load() - Error! ", or "" when it loads
        std::string warning;  // the one warning's text after "load() - ", or "" for none
        Calls fired;          // what reaches the stage by time 10 when it loads
    } cases[] = {
        {"<action name=\"exit\" type=\"none\" time=\"one\"/>",
         "The time \"one\" of action \"exit\" in \"data/t.xml\" is not a number of seconds.", "", {}},
        {"<action name=\"note\" type=\"none\" time=\"\"/>",
         "The time \"\" of action \"note\" in \"data/t.xml\" is not a number of seconds.", "", {}},
        {"<action name=\"note\" type=\"none\" time=\"  \"/>",
         "The time \"  \" of action \"note\" in \"data/t.xml\" is not a number of seconds.", "", {}},
        {"<action name=\"note\" type=\"none\" time=\"s2\"/>",
         "The time \"s2\" of action \"note\" in \"data/t.xml\" is not a number of seconds.", "", {}},
        {"<action name=\"note\" type=\"none\" time=\"2s\"/>", "",
         "The time \"2s\" of action \"note\" has text after its number, which is ignored: it is read as 2.00 "
         "seconds.",
         {"2.00: note()"}},
        {"<action name=\"note\" type=\"none\" time=\" 3 \"/>", "", "", {"3.00: note()"}},
        {"<action name=\"scale\" type=\"float\" time=\"1\" param=\"abc\"/>",
         "The float parameter \"abc\" of action \"scale\" timed at \"1\" in \"data/t.xml\" is not a number.", "", {}},
        {"<action name=\"scale\" type=\"float\" time=\"1\" param=\"\"/>",
         "The float parameter \"\" of action \"scale\" timed at \"1\" in \"data/t.xml\" is not a number.", "", {}},
        {"<action name=\"scale\" type=\"float\" time=\"1\" param=\"one\"/>",
         "The float parameter \"one\" of action \"scale\" timed at \"1\" in \"data/t.xml\" is not a number.", "", {}},
        {"<action name=\"scale\" type=\"float\" time=\"1\" param=\"nan\"/>",
         "The float parameter \"nan\" of action \"scale\" timed at \"1\" in \"data/t.xml\" is not a finite number.",
         "", {}},
        {"<action name=\"scale\" type=\"float\" time=\"1\" param=\"-inf\"/>",
         "The float parameter \"-inf\" of action \"scale\" timed at \"1\" in \"data/t.xml\" is not a finite number.",
         "", {}},
        {"<action name=\"scale\" type=\"float\" time=\"1\" param=\"1e39\"/>",
         "The float parameter \"1e39\" of action \"scale\" timed at \"1\" in \"data/t.xml\" is not a finite number.",
         "", {}},
        {"<action name=\"scale\" type=\"float\" time=\"1\" param=\"2s\"/>", "",
         "The float parameter \"2s\" of action \"scale\" timed at \"1\" has text after its number, which is "
         "ignored: it is sent as 2.00.",
         {"1.00: scale(2.00)"}},
        {"<action name=\"scale\" type=\"float\" time=\"1\" param=\" -2.5 \"/>", "", "", {"1.00: scale(-2.50)"}},
        {"<action name=\"count\" type=\"integer\" time=\"1\" param=\"abc\"/>",
         "The integer parameter \"abc\" of action \"count\" timed at \"1\" in \"data/t.xml\" is not a number.", "",
         {}},
        {"<action name=\"count\" type=\"integer\" time=\"1\" param=\".5\"/>",
         "The integer parameter \".5\" of action \"count\" timed at \"1\" in \"data/t.xml\" is not a number.", "",
         {}},
        {"<action name=\"count\" type=\"integer\" time=\"1\" param=\"12.5\"/>", "",
         "The integer parameter \"12.5\" of action \"count\" timed at \"1\" has text after its number, which is "
         "ignored: it is sent as 12.",
         {"1.00: count(12)"}},
        {"<action name=\"count\" type=\"integer\" time=\"1\" param=\"-7\"/>", "", "", {"1.00: count(-7)"}},
        // A number written with a digit other than 0 that would read as 0 is refused, as a time
        // and as a float parameter; one written as 0 is 0.
        {"<action name=\"note\" type=\"none\" time=\"1e-400\"/>",
         "The time \"1e-400\" of action \"note\" in \"data/t.xml\" is too close to 0 to be told from 0 seconds.", "",
         {}},
        {"<action name=\"note\" type=\"none\" time=\"4.9e-324\"/>",
         "The time \"4.9e-324\" of action \"note\" in \"data/t.xml\" is too close to 0 to be told from 0 seconds.",
         "", {}},
        {"<action name=\"note\" type=\"none\" time=\"-0x1p-2000\"/>",
         "The time \"-0x1p-2000\" of action \"note\" in \"data/t.xml\" is too close to 0 to be told from 0 "
         "seconds.",
         "", {}},
        {"<action name=\"note\" type=\"none\" time=\"" + zeros + "\"/>",
         "The time " + quoted(zeros) + " of action \"note\" in \"data/t.xml\" is too close to 0 to be told from 0 seconds.", "",
         {}},
        {"<action name=\"note\" type=\"none\" time=\"-0\"/>", "", "", {"0.00: note()"}},
        {"<action name=\"note\" type=\"none\" time=\"0.000e-400\"/>", "", "", {"0.00: note()"}},
        {"<action name=\"scale\" type=\"float\" time=\"1\" param=\"1e-400\"/>",
         "The float parameter \"1e-400\" of action \"scale\" timed at \"1\" in \"data/t.xml\" is too close to 0 for a "
         "float: it would be sent as 0.",
         "", {}},
        {"<action name=\"scale\" type=\"float\" time=\"1\" param=\"-4.9e-324\"/>",
         "The float parameter \"-4.9e-324\" of action \"scale\" timed at \"1\" in \"data/t.xml\" is too close to 0 for "
         "a float: it would be sent as 0.",
         "", {}},
        {"<action name=\"scale\" type=\"float\" time=\"1\" param=\"" + zeros + "\"/>",
         "The float parameter " + quoted(zeros) + " of action \"scale\" timed at \"1\" in \"data/t.xml\" is too close to 0 for a "
         "float: it would be sent as 0.",
         "", {}},
        {"<action name=\"scale\" type=\"float\" time=\"1\" param=\"0e9\"/>", "", "", {"1.00: scale(0.00)"}},
        {"<action name=\"scale\" type=\"float\" time=\"1\" param=\"1e-40\"/>", "", "", {"1.00: scale(0.00)"}},
        // A string parameter is text, whatever it holds.
        {"<action name=\"say\" type=\"string\" time=\"1\" param=\"\"/>", "", "", {"1.00: say()"}},
    };
    // Each case gets a fresh timeline so actions from earlier cases cannot run; the shared root
    // and call list are reused, hence calls is cleared below.
    for (const Case& c : cases) {
        XMLTimeline fresh;
        fresh.setRoot(&root);
        writeFile("data/t.xml", show(c.action + "\n"));
        LogCapture log;
        // exceptionMessage yields "(nothing thrown)" when load returns normally, as the
        // expectation below assumes.
        const std::string failure = exceptionMessage([&] { fresh.load("t.xml"); });
        EXPECT_EQ(failure, c.refusal.empty() ? "(nothing thrown)" : PREFIX + "load() - Error! " + c.refusal) << c.action;
        EXPECT_EQ(log.warnings(), c.warning.empty() ? 0 : 1) << c.action << "\n" << log.text();
        if (!c.warning.empty()) {
            EXPECT_TRUE(log.contains("[warning] xmltimeline::load() - " + c.warning + "\n")) << log.text();
        }
        calls.clear();
        // Times 0 to 3 reach every case's planned time, since none is later than 3 seconds.
        for (float time : {0.0f, 1.0f, 2.0f, 3.0f}) {
            clock = time;
            fresh.update(time);
        }
        EXPECT_EQ(calls, c.fired) << c.action;
    }
}

// The timeline is never sorted: each action listed after a later-timed one is named at load with
// the one it waits for, and runs with it.
TEST_F(XMLTimelineTest, AnActionListedAfterALaterTimedOneIsWarnedAboutAtLoad)
{
    // "note" at 7 follows one at 22 and "scene.scale" at -2 follows one at 30, so each is warned
    // about and runs with the later one. By the expected count of two, the count at -1 listed
    // after the one at 0 draws no warning.
    LogCapture log;
    load(show("<action name=\"count\" type=\"integer\" time=\"0\" param=\"1\"/>\n"
              "<action name=\"count\" type=\"integer\" time=\"-1\" param=\"2\"/>\n"
              "<action name=\"scene.say\" type=\"string\" time=\"22\" param=\"late\"/>\n"
              "<action name=\"say\" type=\"string\" time=\"22\" param=\"same\"/>\n"
              "<action name=\"note\" type=\"none\" time=\"7\"/>\n"
              "<action name=\"scene.note\" type=\"none\" time=\"30\"/>\n"
              "<action name=\"scene.scale\" type=\"float\" time=\"-2\" param=\"1\"/>\n"
              "<action name=\"count\" type=\"integer\" time=\"31\" param=\"3\"/>\n"));
    const std::string head = "[warning] xmltimeline::load() - Action ";
    const std::string middle = " in \"data/t.xml\": actions run in the order of the file, so it runs with that one, at ";
    const std::string tail = " seconds. List it before it to run it on time.\n";
    EXPECT_EQ(log.warnings(), 2) << log.text();
    EXPECT_TRUE(log.contains(head + "\"note\" timed at 7.00 seconds is listed after \"scene.say\" timed at 22.00 seconds" +
                             middle + "22.00" + tail))
        << log.text();
    EXPECT_TRUE(log.contains(head + "\"scene.scale\" timed at -2.00 seconds is listed after \"scene.note\" timed at "
                                    "30.00 seconds" +
                             middle + "30.00" + tail))
        << log.text();
    // What the warnings say, and the run line still shows the planned time.
    log.clear();
    // Each held-back action is stamped with the update that released it: note at 22.00 and
    // scene.scale at 30.00.
    EXPECT_EQ(play({0.0f, 21.0f, 22.0f, 30.0f, 31.0f}),
              (Calls{"0.00: count(1)", "0.00: count(2)", "22.00: scene.say(late)", "22.00: say(same)",
                     "22.00: note()", "30.00: scene.note()", "30.00: scene.scale(1.00)", "31.00: count(3)"}));
    // The run log still shows note's planned 7.00, though it ran at the 22-second update.
    EXPECT_TRUE(log.contains("[info] timeline::run() - 7.00 Secs. Running note().\n")) << log.text();
}

TEST_F(XMLTimelineTest, TypeWordsOtherThanTheThreeSendNoParameter)
{
    LogCapture loading;
    // Type words are matched exactly: "String", "" and "FLOAT" fall back to no parameter, so the
    // say action reaches a string handler without one.
    load(show("<action name=\"say\" type=\"String\" time=\"1\" param=\"dropped\"/>\n"
              "<action name=\"note\" type=\"\" time=\"2\" param=\"dropped\"/>\n"
              "<action name=\"note\" type=\"FLOAT\" time=\"3\"/>\n"
              "<action name=\"note\" type=\"none\" time=\"3\"/>\n"));
    // One warning for each type word that is none of the four; "none" itself is quiet.
    EXPECT_EQ(loading.warnings(), 3) << loading.text();
    EXPECT_EQ(loading.errors(), 0);
    for (const char* line : {"[warning] xmltimeline::load() - Action \"say\" has the type \"String\", which is none of "
                             "\"string\", \"float\", \"integer\" and \"none\": it is sent without a parameter.\n",
                             "[warning] xmltimeline::load() - Action \"note\" has the type \"\", which is none of "
                             "\"string\", \"float\", \"integer\" and \"none\": it is sent without a parameter.\n",
                             "[warning] xmltimeline::load() - Action \"note\" has the type \"FLOAT\", which is none of "
                             "\"string\", \"float\", \"integer\" and \"none\": it is sent without a parameter.\n"})
        EXPECT_TRUE(loading.contains(line)) << line << loading.text();
    LogCapture log;
    // update is called directly rather than through play so its exception can be caught; the clock
    // is set by hand so stamps stay right.
    clock = 1.0f;
    try {
        timeline.update(1.0f);
        FAIL() << "a string handler answered an action without parameter";
    } catch (const TimelineException& e) {
        EXPECT_NE(e.getMessage().find("run() - Action \"say\" timed at 1.00 seconds failed to execute! "),
                  std::string::npos);
    }
    EXPECT_TRUE(log.contains("[error] action::action() - Action \"say\" takes a string, not none!\n")) << log.text();
    // That update(3) does not throw again shows the failed say is not retried; the notes timed 2
    // and 3 all fire in that one update, each stamped 3.00.
    EXPECT_EQ(play({3.0f}), (Calls{"3.00: note()", "3.00: note()", "3.00: note()"}));
}

TEST_F(XMLTimelineTest, AMalformedFileReportsWhereAndThrows)
{
    LogCapture log;
    // The closing tag </actoin> does not match <action>, so the parser stops and the reporter logs
    // the file, line and column before load throws.
    EXPECT_EQ(loadFailure(show("<action name=\"note\" type=\"none\" time=\"0\">\n</actoin>\n")),
              PREFIX + "load() - Error occurred while parsing \"data/t.xml\". Errors should have been reported by the "
                       "parser.");
    EXPECT_TRUE(log.contains("[error] domtreeerrorreporter::fatalError() - Fatal Error at file \"" +
                             path("data/t.xml") + "\", line 4, column 3. Message: "))
        << log.text();
    EXPECT_EQ(log.errors(), 1);
    // Nothing from the failed file runs, not even the action opened before the bad tag.
    EXPECT_EQ(play({100.0f}), Calls{});
}

TEST_F(XMLTimelineTest, MissingFilesFoldersAndPipesAreNotTimelinesAndSayWhy)
{
    // makeUnreadableFiles supplies names under data/ with the reason each must be refused; the
    // extra case loads the folder itself through an empty name.
    std::vector<UnreadableFile> cases = makeUnreadableFiles("data/");
    cases.push_back({"", "data/", "File \"data/\": not a regular file."});
    for (const UnreadableFile& c : cases) {
        // Bounds each case to five seconds, so a load that blocks fails the run instead of hanging
        // it.
        Watchdog guard("loading a timeline from " + c.path, 5.0);
        EXPECT_EQ(exceptionMessage([&] { timeline.load(c.name); }),
                  PREFIX + "load() - An error occured during parsing. " + c.reason);
    }
}

TEST_F(XMLTimelineTest, StructuralFaultsNameTheFileAndWhatIsMissing)
{
    // Each content must fail with exactly this message: the root name is compared
    // case-sensitively, each required attribute is checked, and a typed action without param is
    // refused. "1e999" overflows to infinity and so is refused as not finite.
    struct Case {
        std::string content;
        std::string message;
    } cases[] = {
        {HEAD + "<show><action name=\"note\" type=\"none\" time=\"0\"/></show>\n",
         "load() - Error! The root element of \"data/t.xml\" is not \"timeline\"."},
        {HEAD + "<Timeline/>\n", "load() - Error! The root element of \"data/t.xml\" is not \"timeline\"."},
        {show("<action type=\"none\" time=\"0\"/>\n"),
         "load() - Error! Attribute \"name\" of an action is missing in \"data/t.xml\"."},
        {show("<action name=\"note\" time=\"0\"/>\n"),
         "load() - Error! Attribute \"type\" of action \"note\" is missing in \"data/t.xml\"."},
        {show("<action name=\"note\" type=\"none\"/>\n"),
         "load() - Error! Attribute \"time\" of action \"note\" is missing in \"data/t.xml\"."},
        {show("<action name=\"say\" type=\"string\" time=\"0\"/>\n"),
         "load() - Error! String parameter for action \"say\" is missing."},
        {show("<action name=\"scale\" type=\"float\" time=\"0\"/>\n"),
         "load() - Error! Float parameter for action \"scale\" is missing."},
        {show("<action name=\"count\" type=\"integer\" time=\"0\"/>\n"),
         "load() - Error! Integer parameter for action \"count\" is missing."},
        // A time no clock reaches would hold back every later action, "exit" too, for ever.
        {show("<action name=\"note\" type=\"none\" time=\"1\"/>\n<action name=\"exit\" type=\"none\" time=\"nan\"/>\n"),
         "load() - Error! The time \"nan\" of action \"exit\" in \"data/t.xml\" is not a finite number of seconds."},
        {show("<action name=\"note\" type=\"none\" time=\"inf\"/>\n"),
         "load() - Error! The time \"inf\" of action \"note\" in \"data/t.xml\" is not a finite number of seconds."},
        {show("<action name=\"note\" type=\"none\" time=\"-Infinity\"/>\n"),
         "load() - Error! The time \"-Infinity\" of action \"note\" in \"data/t.xml\" is not a finite number of "
         "seconds."},
        {show("<action name=\"note\" type=\"none\" time=\"1e999\"/>\n"),
         "load() - Error! The time \"1e999\" of action \"note\" in \"data/t.xml\" is not a finite number of seconds."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadFailure(c.content), PREFIX + c.message) << c.content;
}

// A value of megabytes costs a log line no more than a short one: its first 200 characters and
// its length, wherever it is quoted, in the log and in the exceptions that reach it.
TEST_F(XMLTimelineTest, HugeNamesAndParametersAreQuotedByTheirBeginningAndLength)
{
    // 1 << 19 is 524288 characters; shown is how a quoted value appears: its first 200 characters,
    // an ellipsis and the length.
    const std::string huge(1 << 19, 'n');
    const std::string shown = std::string(200, 'n') + "...\" (524288 characters)";
    load(show("<action name=\"say\" type=\"string\" time=\"1\" param=\"" + huge + "\"/>\n"
              "<action name=\"" + huge + "\" type=\"string\" time=\"2\" param=\"x\"/>\n"));
    LogCapture log;
    // The stage receives the full parameter; only the log and exception texts are shortened.
    EXPECT_EQ(play({1.0f}), Calls{"1.00: say(" + huge + ")"});
    EXPECT_TRUE(log.contains("Running \"say(\"" + shown + ").\n")) << log.text().substr(0, 1000);
    // The action with the huge name has no handler, so update(2) throws, and both the run failure
    // and the not-found text quote the name shortened.
    const std::string failure = exceptionMessage([&] { timeline.update(2.0f); });
    EXPECT_NE(failure.find("run() - Action \"" + shown + " timed at 2.00 seconds failed to execute! "), std::string::npos)
        << failure.substr(0, 1000);
    EXPECT_NE(failure.find("Action \"" + shown + " not found!"), std::string::npos) << failure.substr(0, 1000);
    // The 4000 bound holds only if every quoting of the half-megabyte values is shortened.
    EXPECT_LT(log.text().size() + failure.size(), 4000u);
}

TEST_F(XMLTimelineTest, ActionsBeforeAFaultyElementStay)
{
    // The second action is a string action without param, so load stops there: the first note
    // stays loaded and the third is never reached.
    EXPECT_NE(loadFailure(show("<action name=\"note\" type=\"none\" time=\"0\"/>\n"
                               "<action name=\"say\" type=\"string\" time=\"0\"/>\n"
                               "<action name=\"note\" type=\"none\" time=\"0\"/>\n")),
              "");
    EXPECT_EQ(play({0.0f}), Calls{"0.00: note()"});
}

TEST_F(XMLTimelineTest, EntitiesFromOutsideAndEntityBombsAreRefused)
{
    // extra.xml gives external references a real file to reach, so a refusal cannot come from the
    // file being absent.
    writeFile("data/extra.xml", "<action name=\"note\" type=\"none\" time=\"0\"/>");
    const std::string bomb = laughingEntities();
    // Each variant from externalReferenceXml must fail as a parse error, with a fatal error logged
    // naming t.xml, and leave nothing to run.
    for (const auto& [what, content] : externalReferenceXml(HEAD, "timeline", "")) {
        LogCapture log;
        EXPECT_EQ(loadFailure(content),
                  PREFIX + "load() - Error occurred while parsing \"data/t.xml\". Errors should have been reported by "
                           "the parser.")
            << what;
        EXPECT_TRUE(log.contains("fatalError() - Fatal Error at file \"" + path("data/t.xml") + "\"")) << what;
        EXPECT_EQ(play({0.0f}), Calls{}) << what;
    }
    // Nested entities are refused before any is expanded, the file named.
    LogCapture log;
    // Expanding &j; in the name would exceed the budget stated in the message, 1048576 characters
    // in 5000 expansions; load logs the parse error before rethrowing it.
    EXPECT_EQ(loadFailure(HEAD + "<!DOCTYPE timeline [\n" + bomb +
                          "]>\n<timeline><action name=\"&j;\" type=\"none\" time=\"0\"/></timeline>\n"),
              PREFIX + "parse() - File \"data/t.xml\": the entity expansion budget was exceeded: the entities of a "
                       "file may stand for 1048576 characters in 5000 expansions at most.");
    EXPECT_TRUE(log.contains("[error] xmltimeline::load() - " + PREFIX + "parse() - File \"data/t.xml\": the entity "
                             "expansion budget was exceeded"))
        << log.text();
    EXPECT_EQ(play({0.0f}), Calls{});
}

TEST_F(XMLTimelineTest, AnInternalGrammarIsValidated)
{
    // The internal subset declares the allowed elements and attributes and an entity who; the
    // first load shows the entity expanded inside an attribute value, giving scene.note.
    const std::string grammar = "<!DOCTYPE timeline [ <!ELEMENT timeline (action*)> <!ELEMENT action EMPTY>\n"
                                "<!ATTLIST action name CDATA #REQUIRED type CDATA #REQUIRED time CDATA #REQUIRED"
                                " param CDATA #IMPLIED>\n<!ENTITY who \"scene\"> ]>\n";
    load(HEAD + grammar + "<timeline><action name=\"&who;.note\" type=\"none\" time=\"1\"/></timeline>\n");
    EXPECT_EQ(play({1.0f}), Calls{"1.00: scene.note()"});

    LogCapture log;
    // An element the grammar does not declare is reported through error(), not fatalError(), and
    // still fails the load.
    EXPECT_NE(loadFailure(HEAD + grammar + "<timeline><note/></timeline>\n"), "");
    EXPECT_TRUE(log.contains("[error] domtreeerrorreporter::error() - Error at file ")) << log.text();
}

TEST_F(XMLTimelineTest, TheSameFileLoadsAgain)
{
    const std::string content = show("<action name=\"note\" type=\"none\" time=\"1\"/>\n");
    load(content);
    // The second load adds to the first rather than replacing it, so the one note fires twice at
    // 1.
    timeline.load("t.xml");
    EXPECT_EQ(play({1.0f}), (Calls{"1.00: note()", "1.00: note()"}));
}

TEST_F(XMLTimelineTest, TruncatedAndDamagedFilesFailCleanly)
{
    const std::string content = show("<action name=\"say\" type=\"string\" time=\"1\" param=\"a&amp;b\"/>\n"
                                     "<action name=\"count\" type=\"integer\" time=\"2\" param=\"3\"/>\n");
    // complete is the length up to and including the last '>', so the trailing newline is left
    // out: every shorter prefix, the empty one too, must fail.
    const std::string::size_type complete = content.rfind('>') + 1;
    LogCapture log;
    for (std::string::size_type length = 0; length < complete; ++length)
        EXPECT_NE(loadFailure(content.substr(0, length)), "") << "prefix of " << length << " bytes loaded";
    for (std::string::size_type at = 0; at < content.size(); at += 7) {
        std::string damaged = content;
        // One byte at a time, every seventh, is flipped with a fixed mask, so each damaged file
        // differs from the good one in a single byte.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5a);
        loadFailure(damaged);  // may load or fail; must not crash
    }
    // After all those failed and partial loads, the intact file still loads without an exception.
    EXPECT_EQ(loadFailure(content), "");
}
