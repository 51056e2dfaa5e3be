/*
 * Runs the built program as a separate process in a fresh temporary working folder and checks its
 * exit status, the text it prints and the log file it leaves behind. Each test writes its timeline
 * files with writeFile, starts the program through run, then looks for exact lines with has, often
 * chaining find positions so that lines must appear in a given order. The cases cover help,
 * logging levels, bad options, unreadable timelines, an exit before the first frame, an unwritable
 * log, and sound played through SDL's disk driver or with no audio device. Tests that change SDL
 * environment variables set them only around the single run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

// The program run as a user runs it, in a fresh working folder, under the shared X server.
namespace {
// The first line the program prints, before any logging level applies. Only its fixed prefix is
// matched, not what follows "built ". Tests compare its position with other lines to check their
// order.
const char* const BANNER = "main() - This is an Vantor Studios Vemk KelvoEngine project, built ";
// The opening and the final line of the help text. Finding both shows that the whole help was
// printed.
const char* const HELP_LINE = "main() - Printing Command Line Help.\nAvailable command line options:\n\n"
                              "  --timeline <path_to/timeline.xml>\n";
const char* const HELP_END = "                        Defaults: znear 1.0, zfar 300.0.\n\n";
// The line that ends a help run. Without help, the program prints a different line that adds
// "Error!" after the window has opened, as the no-log-file test expects.
const char* const NO_TIMELINE = "[error] program::main() - No Timeline xml file specified. Please give --timeline "
                                "<xmlfile> as a command line parameter. Aborting... \n";
// Only the prefix is matched, because the colour depth that follows may vary. If this line is
// absent, no window was opened.
const char* const WINDOW_LINE = "sdlInitializeVideo() - Frame buffer is 640x480x";
// Prefix of every start-up failure. Tests append "KelvoEngineException::::" and the inner
// exception's message to form the full expected line.
const char* const STARTUP_FAILURE =
    "[error] program::main() - Initialization terminated because of an exception. Exception message follows. ";
// Printed only when start-up has finished and frames are about to be drawn.
const char* const LOOP_ENTRY = "main() - Entering frame drawing loop.. Hit [ESC] to exit.";
const char* const LOGLEVEL_MISSING = "CommandlineException::getParameter() - Empty or missing Logging level value (0 - "
                                     "errors only, 1 - warnings, 2 - informative, 3 - debug, 4 - debug frame drawing).";

// A timeline with no actions. Start-up succeeds, but the first frame fails because no scene is
// active, which gives the two errors that several tests count.
const char* const EMPTY_TIMELINE = "<?xml version=\"1.0\"?>\n<timeline>\n</timeline>\n";

// Fixture that adds program runs to TempDirTest, whose temp folder, path, writeFile, readFile and
// fileExists the tests use.
class ProgramTest : public TempDirTest {
protected:
    // Runs the program with the temporary folder as its working folder. A status of -1 with no
    // output is taken to mean the process never ran. That case is recorded as a non-fatal failure,
    // and the result is still returned so the test's own checks report as well.
    ProgramRun run(const std::vector<std::string>& arguments)
    {
        ProgramRun result = runProgram(arguments, temp->path());
        if (result.status == -1 && result.output.empty())
            ADD_FAILURE() << "the program did not run";
        return result;
    }

    static bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }
    // The log file the program writes in its working folder, read after the process has ended.
    std::string logFile() const { return readFile(path("kelvo.log")); }
};
}

// Help is shown with no arguments at all, with -? or -h, and with --help placed before or after a
// valid --timeline. Every one of these cases ends with status 255 and opens no window.
TEST_F(ProgramTest, HelpIsShownWithoutOpeningAWindowAndEndsWith255)
{
    writeFile("show.xml", EMPTY_TIMELINE);
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--help", "--timeline", "show.xml"},
        {"--timeline", "show.xml", "-h"},
        {"-?"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        // Labels failure messages with the first argument, or "(none)" for the empty case.
        std::string shown = arguments.empty() ? "(none)" : arguments[0];
        ProgramRun result = run(arguments);
        EXPECT_EQ(result.status, 255) << shown << "\n" << result.output;
        // The banner comes first, the help text after it, the error line last.
        std::string::size_type banner = result.output.find(BANNER);
        std::string::size_type help = result.output.find(HELP_LINE);
        std::string::size_type error = result.output.find(NO_TIMELINE);
        ASSERT_NE(banner, std::string::npos) << shown << "\n" << result.output;
        ASSERT_NE(help, std::string::npos) << shown << "\n" << result.output;
        ASSERT_NE(error, std::string::npos) << shown << "\n" << result.output;
        EXPECT_LT(banner, help);
        EXPECT_LT(help, error);
        EXPECT_TRUE(has(result.output, HELP_END)) << shown;
        EXPECT_FALSE(has(result.output, WINDOW_LINE)) << shown;
        EXPECT_FALSE(has(result.output, "Loading Timeline")) << shown;

        // The log file holds everything, the last line included, though the process just returned.
        std::string log = logFile();
        EXPECT_TRUE(has(log, BANNER)) << shown;
        EXPECT_TRUE(has(log, HELP_LINE)) << shown;
        EXPECT_TRUE(has(log, HELP_END)) << shown;
        // Proves that nothing follows the last error line. If the log is 500 bytes and the line is
        // 120 bytes, the last match must start at 380. When rfind finds nothing, npos makes the
        // subtraction wrap around, so the check still fails.
        EXPECT_EQ(log.size() - log.rfind(NO_TIMELINE), std::string(NO_TIMELINE).size()) << shown << "\n" << log;
    }
}

// With --nologfile and no timeline, the window opens before the missing timeline is reported. No
// log file may appear, and the totals count that single error.
TEST_F(ProgramTest, WithoutALogFileTheLinesGoToStandardOutputOnly)
{
    ProgramRun result = run({"--nologfile"});
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_FALSE(fileExists(path("kelvo.log")));
    EXPECT_TRUE(has(result.output, BANNER));
    EXPECT_TRUE(has(result.output, WINDOW_LINE)) << result.output;
    EXPECT_TRUE(has(result.output, "[error] program::main() - Error! No Timeline xml file specified. Please give "
                                   "--timeline <xmlfile> as a command line parameter. Aborting... \n"))
        << result.output;
    EXPECT_TRUE(has(result.output, "Log::getInfo() - Total of 1 errors and 0 warnings."));
}

// A level above the range of 0 to 4 gives one warning, and the program falls back to level 2.
// Informative lines such as the window and loop-entry lines are still shown. The two errors come
// from the empty timeline's first frame.
TEST_F(ProgramTest, LogLevelOutsideTheRangeWarnsAndKeepsInformativeLines)
{
    writeFile("show.xml", EMPTY_TIMELINE);
    ProgramRun result = run({"--loglevel", "7", "--timeline", "show.xml"});
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_TRUE(has(result.output,
                    "[warning] program::main() - Unknown logging level specified. Using informative level (2).\n"))
        << result.output;
    EXPECT_TRUE(has(result.output, WINDOW_LINE));
    EXPECT_TRUE(has(result.output, LOOP_ENTRY));
    EXPECT_TRUE(has(logFile(), "Total of 2 errors and 1 warnings."));
}

// The level is read after the banner has been printed, so the banner is the only informative line
// that can appear. Later informative lines, the totals among them, are filtered out even from the
// log file.
TEST_F(ProgramTest, LogLevelZeroShowsOnlyErrorsFromThenOn)
{
    writeFile("show.xml", EMPTY_TIMELINE);
    ProgramRun result = run({"--timeline", "show.xml", "--loglevel", "0"});
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_TRUE(has(result.output, BANNER)) << "the banner is written before the level applies";
    EXPECT_FALSE(has(result.output, WINDOW_LINE));
    EXPECT_FALSE(has(result.output, LOOP_ENTRY));
    EXPECT_FALSE(has(result.output, "drawFrame() - Terminating.."));
    EXPECT_FALSE(has(result.output, "Total of"));
    EXPECT_TRUE(has(result.output, "[error] program::drawFrame() - Exception occurred while drawing  frame."))
        << result.output;
    // Only the banner is informative; everything after it is an error line.
    std::string afterBanner = result.output.substr(result.output.find(BANNER));
    // Any "[info]" tag found after the start of the banner text means a later informative line got
    // through the level-0 filter.
    EXPECT_EQ(afterBanner.find("[info]", 1), std::string::npos) << afterBanner;
    EXPECT_FALSE(has(logFile(), LOOP_ENTRY));
}

// A negative value and a missing value are both reported as an empty or missing level. Start-up
// then fails before the window opens, with exit status 1.
TEST_F(ProgramTest, LogLevelWithoutAValueEndsStartUpAsAFailure)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--timeline", "show.xml", "--loglevel", "-1"},
        {"--timeline", "show.xml", "--loglevel"},
    };
    writeFile("show.xml", EMPTY_TIMELINE);
    for (const std::vector<std::string>& arguments : cases) {
        ProgramRun result = run(arguments);
        EXPECT_EQ(result.status, 1) << result.output;
        EXPECT_TRUE(has(result.output, std::string(STARTUP_FAILURE) + "KelvoEngineException::::" + LOGLEVEL_MISSING))
            << result.output;
        EXPECT_FALSE(has(result.output, WINDOW_LINE)) << "the value is read before the window opens";
        EXPECT_TRUE(has(result.output, "Total of 2 errors and 0 warnings."));
    }
}

TEST_F(ProgramTest, TimelineThatCannotBeReadEndsStartUpAsAFailure)
{
    // The action element is never closed, so the XML parser rejects the file.
    writeFile("broken.xml", "<timeline><action name=\"exit\" type=\"none\" time=\"0\"></timeline>");
    // Writing a file inside "shows" creates it as a folder, so passing it as the timeline
    // exercises the "not a regular file" message.
    writeFile("shows/x", "");
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"missing.xml", "XMLParserException::load() - An error occured during parsing. File \"missing.xml\": file not "
                        "found."},
        {"shows", "XMLParserException::load() - An error occured during parsing. File \"shows\": not a regular "
                  "file."},
        {"broken.xml", "XMLParserException::load() - Error occurred while parsing \"broken.xml\". Errors should "
                       "have been reported by the parser."},
    };
    for (const Case& c : cases) {
        ProgramRun result = run({"--timeline", c.file});
        EXPECT_EQ(result.status, 1) << result.output;
        EXPECT_TRUE(has(result.output, std::string(STARTUP_FAILURE) + "KelvoEngineException::::" + c.message))
            << result.output;
        EXPECT_FALSE(has(result.output, LOOP_ENTRY));
        EXPECT_TRUE(has(logFile(), c.message)) << c.file;
    }
}

// An exit action timed at 0, -0 or a negative time runs among the start actions. The program then
// ends with status 0, no errors and no frame loop. The test also expects the later
// setActiveEnvironment action, timed at 0, never to run.
TEST_F(ProgramTest, ExitAmongTheStartActionsEndsInOrderWithAnInfoLine)
{
    // In a sub-folder: the timeline's folder becomes the resource folder. The clock is reachable
    // as "timer" before the show ends. Every time of 0 or less runs before the first frame.
    for (const char* time : {"0", "-0", "-2.5"}) {
        writeFile("shows/show.xml", std::string("<timeline>\n"
                                                "  <action name=\"timer.loopAt\" type=\"float\" time=\"0\" param=\"10\"/>\n"
                                                "  <action name=\"exit\" type=\"none\" time=\"") +
                                        time +
                                        "\"/>\n"
                                        "  <action name=\"setActiveEnvironment\" type=\"string\" time=\"0\" "
                                        "param=\"x\"/>\n"
                                        "</timeline>\n");
        ProgramRun result = run({"--timeline", "shows/show.xml"});
        EXPECT_EQ(result.status, 0) << time << "\n" << result.output;
        EXPECT_TRUE(has(result.output, "[info] program::main() - Exit requested by an action timed at 0 seconds or "
                                       "less, before the first frame. Terminating..\n"))
            << result.output;
        EXPECT_FALSE(has(result.output, STARTUP_FAILURE)) << result.output;
        EXPECT_TRUE(has(result.output, "Total of 0 errors and 0 warnings.")) << result.output;
        EXPECT_FALSE(has(result.output, "Switching environment"));
        EXPECT_FALSE(has(result.output, LOOP_ENTRY));
    }
}

// The action timed at -1 fails during start-up. Its time appears in the message with two decimals,
// and the run ends with status 1 instead of entering the frame loop.
TEST_F(ProgramTest, AFailingStartActionEndsStartUpAsAFailure)
{
    writeFile("show.xml", "<timeline><action name=\"Timer.reset\" type=\"none\" time=\"-1\"/></timeline>");
    ProgramRun result = run({"--timeline", "show.xml"});
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_TRUE(has(result.output, std::string(STARTUP_FAILURE) + "KelvoEngineException::::TimelineException::run() - "
                                                                  "Action \"Timer.reset\" timed at -1.00 seconds"))
        << result.output;
}

// With no active scene, the first frame reports the render error and then the drawFrame error. The
// program prints the termination line and finally the totals.
TEST_F(ProgramTest, FirstFrameWithoutAnActiveSceneEndsTheShowAsAFailure)
{
    writeFile("show.xml", EMPTY_TIMELINE);
    ProgramRun result = run({"--timeline", "show.xml"});
    EXPECT_EQ(result.status, 1) << result.output;
    const char* expected[] = {
        LOOP_ENTRY,
        "[error] environmentcontroller::render() - No environment available! Unable to render the scene.\n",
        "[error] program::drawFrame() - Exception occurred while drawing  frame. Exception message follows. "
        "KelvoEngineException::::EnvironmentControllerException::render() - No environment available! Unable to "
        "render the scene.\n",
        "[info] program::drawFrame() - Terminating..\n",
        "Log::getInfo() - Total of 2 errors and 0 warnings.\n",
    };
    // Each search starts at the previous match, so the expected lines must appear in exactly this
    // order. After the loop, at holds the position of the totals line.
    std::string::size_type at = 0;
    std::string log = logFile();
    for (const char* line : expected) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
    }
    EXPECT_EQ(log.size() - at, std::string(expected[4]).size()) << "the totals are the last line";
}

// Unknown options, stray arguments and values that are not numbers each produce one warning at
// start-up, and play continues. A value that is not a number is read up to its first non-digit, so
// "9x" becomes 9, and "abc" becomes 0.
TEST_F(ProgramTest, UnknownArgumentsAndValuesThatAreNoNumbersAreWarnedAboutAndPlayGoesOn)
{
    writeFile("show.xml", EMPTY_TIMELINE);
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> warnings;
    } cases[] = {
        {{"--timeline", "show.xml", "--frobnicate", "3"},
         {"main() - Ignoring the unknown option \"--frobnicate\" and its value \"3\"."}},
        {{"--fulscreen", "--timeline", "show.xml"}, {"main() - Ignoring the unknown option \"--fulscreen\"."}},
        {{"show.xml", "--timeline", "show.xml"},
         {"main() - Ignoring the argument \"show.xml\": it follows no option that takes a value."}},
        {{"--timeline", "show.xml", "--endtime", "abc"},
         {"main() - The value \"abc\" of the option \"--endtime\" is not a number; it is read as 0."}},
        {{"--zfar", "9x", "--timeline", "show.xml", "--znear", "0.5", "--loglevel", "3x"},
         {"main() - The value \"9x\" of the option \"--zfar\" is not a number; it is read as 9.",
          "main() - The value \"3x\" of the option \"--loglevel\" is not a number; it is read as 3."}},
        // Only the first of an option given twice is read, and only it is checked.
        {{"--timeline", "show.xml", "--endtime", "2.5", "--endtime", "x", "--nologfile", "--debugframedraw", "1"}, {}},
    };
    for (const Case& c : cases) {
        ProgramRun result = run(c.arguments);
        // Every case has at least two arguments, so both indices exist.
        const std::string shown = c.arguments[0] + " " + c.arguments[1];
        EXPECT_EQ(result.status, 1) << shown << "\n" << result.output;
        std::string::size_type at = 0;
        for (const std::string& warning : c.warnings) {
            // The warnings must appear in the listed order. When a case expects none, at stays 0.
            at = result.output.find("[warning] program::" + warning + "\n", at);
            ASSERT_NE(at, std::string::npos) << warning << "\n" << result.output;
        }
        // The last warning must come before the window line, which shows that warnings are issued
        // during option parsing.
        EXPECT_LT(at, result.output.find(WINDOW_LINE)) << "warned at start-up\n" << result.output;
        // The show plays on: the empty timeline fails in its first frame, as without the warnings.
        EXPECT_TRUE(has(result.output, LOOP_ENTRY)) << shown;
        // Errors stay at 2, from the empty timeline's first frame, while warnings match the number
        // expected for the case.
        EXPECT_TRUE(has(result.output, "Total of 2 errors and " + std::to_string(c.warnings.size()) + " warnings."))
            << shown << "\n" << result.output;
    }
}

// A folder with the log file's name makes opening the log fail. The system's reason is printed,
// and the log still goes to standard output.
TEST_F(ProgramTest, ALogFileThatCannotBeWrittenSaysWhy)
{
    std::filesystem::create_directory(path("kelvo.log"));
    ProgramRun result = run({"--help"});
    EXPECT_EQ(result.status, 255) << result.output;
    EXPECT_TRUE(has(result.output, "Log::initialize() - Error: Failed to initialize log file \"kelvo.log\". Reason: Is a "
                                   "directory.\n"))
        << result.output;
    EXPECT_TRUE(has(result.output, BANNER)) << "the log goes on to standard output";
}

TEST_F(ProgramTest, TheBundledShowsVoicesOverItsMusicNeverReachFullScale)
{
    // The bundled show's own scenes and sound files, the talking scene started while the intro's
    // music is at its loudest, so that the voices sit on the music for most of ten seconds.
    // SDL's disk driver records what the device plays, at about real-time pace.
    std::filesystem::create_directory(path("mix"));
    // The links make the show folders sit next to the timeline, the folder the program reads
    // resources from.
    for (const char* folder : {"intro", "ki", "ro"})
        std::filesystem::create_directory_symlink(sourceDir() + "/show/" + folder, path(std::string("mix/") + folder));
    writeFile("mix/timeline.xml",
              "<timeline>\n"
              "  <action name=\"createSoundEngine\" type=\"string\" time=\"0\" param=\"sound\"/>\n"
              "  <action name=\"createTovoIntroEnvironment\" type=\"string\" time=\"0\" param=\"intro\"/>\n"
              "  <action name=\"createTovoEnvironment\" type=\"string\" time=\"0\" param=\"talk\"/>\n"
              "  <action name=\"loadResources\" type=\"string\" time=\"0\" param=\"talk\"/>\n"
              "  <action name=\"loadResources\" type=\"string\" time=\"0\" param=\"intro\"/>\n"
              "  <action name=\"setActiveEnvironment\" type=\"string\" time=\"0\" param=\"intro\"/>\n"
              "  <action name=\"setActiveEnvironment\" type=\"string\" time=\"0.5\" param=\"talk\"/>\n"
              "</timeline>\n");
    const std::string recording = path("mix.raw");
    // The three SDL variables are saved here and restored right after the run.
    const char* const variables[] = {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"};
    std::vector<std::string> saved;
    for (const char* variable : variables)
        saved.push_back(std::getenv(variable) ? std::getenv(variable) : "");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "40", 1);  // milliseconds between buffers of 2048 frames (46 ms)
    // Level 3 is debug, so the debug lines checked below are printed, and --endtime 12 ends
    // playback after twelve seconds.
    ProgramRun result = run({"--timeline", "mix/timeline.xml", "--endtime", "12", "--loglevel", "3"});
    for (size_t i = 0; i < saved.size(); ++i)
        setenv(variables[i], saved[i].c_str(), 1);

    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(has(result.output, "[info] soundengine::play() - Playing sound.")) << result.output;
    EXPECT_TRUE(has(result.output, "talks for ")) << "nobody spoke\n" << result.output;
    const std::string raw = readFile(recording);
    // 44100 frames per second times 4 bytes per 16-bit stereo frame times 8 seconds gives
    // 1,411,200 bytes at least.
    ASSERT_GE(raw.size(), 44100u * 4 * 8) << "at least eight seconds of 16-bit stereo were played";
    int fullScale = 0;
    int peak = 0;
    // Stepping two bytes while i + 1 < size skips a trailing odd byte instead of reading past the
    // end.
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        // The samples are little-endian signed 16-bit. For example, the bytes 0xFF then 0x7F give
        // 0x7FFF, which is 32767 and counts as full scale.
        const int sample = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned char>(raw[i]) |
                                                                      static_cast<unsigned char>(raw[i + 1]) << 8));
        peak = std::max(peak, std::abs(sample));
        // -32768 also satisfies the lower bound, so both extremes count as clipping.
        if (sample >= 32767 || sample <= -32767)
            ++fullScale;
    }
    EXPECT_EQ(fullScale, 0) << "of " << raw.size() / 2 << " samples; the loudest is " << peak;
}

// A driver name that does not exist makes audio initialization fail. The show must still run to
// its end at three seconds with status 0 and only warnings.
TEST_F(ProgramTest, AShowWithSoundPlaysSilentlyToItsEndWithoutAnAudioDevice)
{
    // The sound file only has to exist. Without a device, load does nothing, so no "not found"
    // message may appear.
    writeFile("show/tune.wav", std::string("RIFF"));
    writeFile("show/show.xml",
              "<timeline>\n"
              "  <action name=\"createEnvironment2D\" type=\"string\" time=\"0\" param=\"flat\"/>\n"
              "  <action name=\"setActiveEnvironment\" type=\"string\" time=\"0\" param=\"flat\"/>\n"
              "  <action name=\"createSoundEngine\" type=\"string\" time=\"0\" param=\"sound\"/>\n"
              "  <action name=\"sound.load\" type=\"string\" time=\"0\" param=\"tune.wav\"/>\n"
              "  <action name=\"sound.play\" type=\"none\" time=\"1\"/>\n"
              "  <action name=\"sound.stop\" type=\"none\" time=\"1\"/>\n"
              "  <action name=\"sound.load\" type=\"string\" time=\"2\" param=\"tune.wav\"/>\n"
              "  <action name=\"sound.play\" type=\"none\" time=\"2\"/>\n"
              "</timeline>\n");
    const char* const saved = std::getenv("SDL_AUDIODRIVER");
    const std::string kept = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    ProgramRun result = run({"--timeline", "show/show.xml", "--debugframedraw", "1", "--endtime", "3"});
    setenv("SDL_AUDIODRIVER", kept.c_str(), 1);

    EXPECT_EQ(result.status, 0) << result.output;
    // Each failure in a sentence of its own, naming its own subsystem and cause.
    EXPECT_TRUE(has(result.output, "[warning] program::sdlInitializeVideo() - Audio initialization failed. No "
                                   "available audio device. Playing without sound.\n"))
        << result.output;
    EXPECT_FALSE(has(result.output, "X11")) << result.output;
    // load and play each appear twice in the timeline, yet each action is warned about exactly
    // once.
    for (const char* action : {"load", "play", "stop"}) {
        const std::string warning = std::string("[warning] soundengine::no audio device: ") + action + " does nothing\n";
        const std::string::size_type first = result.output.find(warning);
        EXPECT_NE(first, std::string::npos) << action << "\n" << result.output;
        // Searching again from one character past the first match must find nothing.
        EXPECT_EQ(result.output.find(warning, first + 1), std::string::npos) << action << " warned twice";
    }
    EXPECT_FALSE(has(result.output, "not found")) << result.output;
    EXPECT_TRUE(has(result.output, "drawFrame() - End of Playback reached at 3")) << result.output;
    // The device's error and the four warnings.
    EXPECT_TRUE(has(result.output, "Total of 1 errors and 4 warnings.")) << result.output;
}
