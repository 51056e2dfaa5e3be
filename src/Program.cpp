/*
 * Runs a timeline-driven OpenGL show: it reads the command line, opens an SDL window with an
 * OpenGL context, builds the environment controller and the XML timeline, and then draws frames
 * until a key, a quit event, the end time or an error stops it. Each frame updates the timeline,
 * the sound engine and the renderer at one time value. That time comes either from the shared
 * playback timer or, in frame-debug mode, from a counter that advances by a fixed step. Every way
 * out goes through sdlExit, which tears down in a fixed order and never returns.
 */
#include "Program.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <malloc.h>

#include <cmath>
#include <cstdlib>

#include "Camera.h"
#include "Commandline.h"
#include "Environment.h"
#include "EnvironmentController.h"
#include "ExitNowException.h"
#include "FilePath.h"
#include "Log.h"
#include "Random.h"
#include "ResourceLoader.h"
#include "SoundEngine.h"
#include "StringUtil.h"
#include "Surface.h"
#include "Timer.h"
#include "XMLTimeline.h"

// Registers this file's LOG_SOURCE with the log at static-initialisation time, before main runs.
static LogSourceRegistration logSourceRegistration(LOG_SOURCE);

namespace {
// Built before main runs; its start tick is 0 until the first reset.
Timer playbackTimer;

const char* const CAPTION_TITLE = "Vantor Vemk Kelvo - ";
const char* const NO_TIMELINE_1 = "No Timeline xml file specified. ";
const char* const NO_TIMELINE_2 = "Please give --timeline <xmlfile> ";
const char* const NO_TIMELINE_3 = "as a command line parameter. Aborting... ";

const float FIELD_OF_VIEW = 45.0f;  // degrees, vertical

// The largest block the allocator takes from the heap rather than from a mapping of its own
// (the most mallopt allows), and the free space at the top it keeps rather than giving back.
const int LARGEST_HEAP_BLOCK = 32 << 20;
// 1 << 30 is 1 GiB of kept top space, while the block limit above is 32 MiB.
const int KEPT_TOP_BYTES = 1 << 30;

const int KEY_TAB = 9;
const int KEY_ESCAPE = 27;

// An error text as a sentence of its own: SDL's texts mostly end without a full stop.
std::string sentence(const std::string& text)
{
    // Examples: "No such device" becomes "No such device.", "Failed!" is returned unchanged, and
    // an empty text becomes the fixed sentence.
    if (text.empty())
        return "No reason was given.";
    const char last = text.back();
    return last == '.' || last == '!' || last == '?' ? text : text + ".";
}
}

// Defaults give a 640x480 window and clip planes at 1 and 300. A frameStep of 0 selects the
// real-time clock, and an endTime of 0 means playback has no end time.
Program::Program()
    : environmentController(nullptr), timeline(nullptr), windowWidth(640), windowHeight(480), zNear(1.0f),
      zFar(300.0f), frameStep(0.0f), endTime(0.0f), frameCount(0.0f), lastFpsTime(0.0f), currentTime(0.0f)
{
}

// Hands out the one file-level timer. main adds the same object to the controller as the child
// action "timer".
Timer& Program::getPlaybackTimer()
{
    return playbackTimer;
}

// Installs an existing controller and timeline instead of the ones main builds. The timeline must
// not be null, because its name goes into the caption at once.
void Program::attach(EnvironmentController* controller, Timeline* timeline)
{
    environmentController = controller;
    this->timeline = timeline;
    caption.setTitle(CAPTION_TITLE + timeline->getName());
}

// Returns true only when all three mallopt calls succeed. The && chain stops at the first failure,
// so the later settings are then not applied. The result is not checked in main.
bool Program::prepareHeap(size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps no heap of the kind tuned here.
    static_cast<void>(bytes);
    return false;
#else
    return mallopt(M_MMAP_THRESHOLD, LARGEST_HEAP_BLOCK) != 0 && mallopt(M_TRIM_THRESHOLD, KEPT_TOP_BYTES) != 0 &&
           mallopt(M_TOP_PAD, static_cast<int>(bytes)) != 0;
#endif
}

int Program::main(int argumentCount, char** arguments)
{
    // The heap is tuned before anything else allocates, and the random generator is seeded from
    // the system clock so each run differs.
    prepareHeap(STARTUP_HEAP_BYTES);
    Random::seed(static_cast<unsigned int>(Timer::getSystemTime()));

    try {
        Commandline commandline(arguments, argumentCount);
        std::string value;
        // The file-output switch must be set before initialize(), which is the call that acts on
        // it.
        if (commandline.findOption("--nologfile", value))
            Log::getInstance()->setFileOutput(false);
        Log::getInstance()->initialize();
        KELVO_LOG(LogLevel::info) << "main() - This is an Vantor Studios Vemk KelvoEngine project, built "
              << __DATE__ << ". Starting.." << logEnd;

        // With no arguments at all, help is shown as well. The missing-timeline error is logged
        // even when help was asked for explicitly, and main then returns -1 without touching SDL.
        if (commandline.findOption("--help", value) || commandline.findOption("-h", value) ||
            commandline.findOption("-?", value) || argumentCount < 2) {
            std::string help = printHelp();
            KELVO_LOG(LogLevel::info) << "main() - Printing Command Line Help.\n" << help << logEnd;
            KELVO_LOG(LogLevel::error) << "main() - " << NO_TIMELINE_1 << NO_TIMELINE_2 << NO_TIMELINE_3
                  << logEnd;
            return -1;
        }

        // Unknown or malformed options only produce warnings. The known ones are then applied
        // before the window is opened, so the sizes and clip planes are already set.
        warnAboutArguments(argumentCount, arguments);
        applyCommandline(argumentCount, arguments);
        // The video mode creates the OpenGL context, which must exist before initOGL issues any GL
        // call.
        sdlInitializeVideo(commandline.findOption("--fullscreen", value));
        initOGL();

        environmentController = new EnvironmentController();
        environmentController->initialize();
        // The 3D scenes set this projection again at every render.
        environmentController->setPerspective(FIELD_OF_VIEW,
                                              static_cast<float>(windowWidth) / static_cast<float>(windowHeight),
                                              zNear, zFar);
        // The shared playback timer joins the controller's children under the name "timer".
        environmentController->addChildAction(&playbackTimer, "timer");
        XMLTimeline* xmlTimeline = new XMLTimeline();
        timeline = xmlTimeline;
        timeline->setRoot(environmentController);

        std::string timelinePath;
        // Reached when other arguments are given but --timeline is not. It is a fatal exit, not a
        // return.
        if (!commandline.findOption("--timeline", timelinePath)) {
            KELVO_LOG(LogLevel::error) << "main() - Error! " << NO_TIMELINE_1 << NO_TIMELINE_2
                  << NO_TIMELINE_3 << logEnd;
            sdlExit(EXIT_FATAL);
        }
        FilePath file(timelinePath);
        // The timeline's own directory becomes the resource path, and the timeline is then loaded
        // by its bare file name from there.
        ResourceLoader::setResourcePath(file.getDirectory());
        xmlTimeline->load(file.getFileName());

        timeline->update(0.0f);
        // The timer restarts only after the initial update at 0, so load time is not counted and
        // the first real-time frame lands near 0 seconds.
        playbackTimer.reset();
    } catch (ExitNowException& e) {
        // "exit" among the start actions: logged as the guard logs every start-up failure, but
        // the end of the show it asks for is an orderly one.
        logStartupFailure("main() - Initialization terminated because ", e.getMessage());
        sdlExit(EXIT_ORDERLY);
    } catch (Exception& e) {
        logStartupFailure("main() - Initialization terminated because ", e.getMessage());
        sdlExit(EXIT_FATAL);
    } catch (...) {
        KELVO_LOG(LogLevel::error) << "main() - Initialization terminated because "
              << "of an unknown exception." << logEnd;
        sdlExit(EXIT_FATAL);
    }

    // The caption takes its name from the timeline now that it is loaded.
    caption.setTitle(CAPTION_TITLE + timeline->getName());
    KELVO_LOG(LogLevel::info) << "main() - Entering frame drawing loop.. Hit [ESC] to exit." << logEnd;
    // Non-positive sizes keep the current width and height. This call only reapplies the viewport
    // and the projection, now that the controller exists.
    windowResize(-1, -1);

    try {
        // handleEvents always returns 0, so the loop ends only through sdlExit, which calls
        // std::exit.
        while (handleEvents() == 0)
            drawFrame();
    } catch (Exception& e) {
        logStartupFailure("main() - Main loop terminated because ", e.getMessage());
        sdlExit(EXIT_FATAL);
    } catch (...) {
        KELVO_LOG(LogLevel::error) << "main() - Main loop terminated because "
              << "of an unknown exception." << logEnd;
        sdlExit(EXIT_FATAL);
    }
    sdlExit(EXIT_ORDERLY);
}

// The reason text ends with "because ", and this appends "of an exception" and the message.
void Program::logStartupFailure(const std::string& reason, const std::string& message)
{
    KELVO_LOG(LogLevel::error) << reason << "of an exception. Exception message follows. " << message
          << logEnd;
}

void Program::warnAboutArguments(int argumentCount, char** arguments)
{
    using Takes = Commandline::Takes;
    // Built on the first call only. Each entry tells Commandline what kind of value, if any, must
    // follow the option.
    static const std::vector<Commandline::Option> OPTIONS = {
        {"--timeline", Takes::text},          {"--fullscreen", Takes::nothing}, {"--nologfile", Takes::nothing},
        {"--loglevel", Takes::wholeNumber},   {"--debugframedraw", Takes::number}, {"--endtime", Takes::number},
        {"--znear", Takes::number},           {"--zfar", Takes::number},        {"--help", Takes::nothing},
        {"-h", Takes::nothing},               {"-?", Takes::nothing},
    };
    // Each warning is logged on its own line, and start-up continues regardless.
    for (const std::string& warning : Commandline(arguments, argumentCount).argumentWarnings(OPTIONS))
        KELVO_LOG(LogLevel::warning) << "main() - " << warning << logEnd;
}

void Program::applyCommandline(int argumentCount, char** arguments)
{
    Commandline commandline(arguments, argumentCount);
    std::string value;
    if (commandline.findOption("--loglevel", value)) {
        int level = commandline.getValue("--loglevel", "Logging level value (0 - errors only, 1 - warnings, 2 - "
                                                       "informative, 3 - debug, 4 - debug frame drawing)");
        // Only values from error to frame are accepted. Any other number, for example 7 or -1,
        // falls back to the informative level with a warning.
        if (level >= static_cast<int>(LogLevel::error) && level <= static_cast<int>(LogLevel::frame)) {
            Log::getInstance()->setLevel(static_cast<LogLevel>(level));
        } else {
            KELVO_LOG(LogLevel::warning)
                  << "main() - Unknown logging level specified. Using informative level (2)." << logEnd;
            Log::getInstance()->setLevel(LogLevel::info);
        }
    }
    if (commandline.findOption("--debugframedraw", value)) {
        // Whole seconds only: a step below 1 leaves the real-time clock selected.
        frameStep = std::trunc(
            commandline.getFloat("--debugframedraw", "Enable frame draw debugging (The parameter specifies fps)"));
        // Negative steps are clamped, so -3 behaves like 0 and selects real-time drawing.
        if (frameStep < 0.0f)
            frameStep = 0.0f;
    }
    // Playback stops only when the end time is positive, so --endtime 0 means no end time.
    if (commandline.findOption("--endtime", value))
        endTime = commandline.getFloat("--endtime", "End time for playback in secods.");
    if (commandline.findOption("--znear", value))
        zNear = commandline.getFloat("--znear", "Near clipping plane distance.");
    if (commandline.findOption("--zfar", value))
        zFar = commandline.getFloat("--zfar", "Far clipping plane distance.");
}

std::string Program::printHelp()
{
    return "Available command line options:\n\n"
           "  --timeline <path_to/timeline.xml>\n"
           "                        Engine playback XML timeline. Mandatory.\n"
           "  --fullscreen\n"
           "                        Full screen mode. Default is windowed.\n"
           "  --nologfile\n"
           "                        Disables message output to a log file.\n"
           "  --loglevel <level>\n"
           "                        Set log output level. 0 = errors, 1 = warnings,\n"
           "                        2 = info (default), 3 = debug, 4 = debug frame draw.\n"
           "  --debugframedraw <interval time>\n"
           "                        Enables non-realtime frame drawing mode. Renders fixed\n"
           "                        time frames. First frame is 0.0 secs. The interval\n"
           "                        parameter defines the increment for the next frames.\n"
           "  --endtime <time>\n"
           "                        Set end time for playback. The frame drawing loop exits\n"
           "                        when the end time is reached.\n"
           "  --znear <dist>\n"
           "  --zfar <dist>\n"
           "                        Set clipping plane distances for near and far planes.\n"
           "                        Provides possibility to optimize z-buffer functionality.\n"
           "                        Defaults: znear 1.0, zfar 300.0.\n";
}

// Uses the SDL 1.2 API: the display's current pixel format chooses the channel sizes requested for
// the window's OpenGL context.
void Program::sdlInitializeVideo(bool fullscreen)
{
    // Video first and audio on its own, so that each failure quotes its own subsystem's error.
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        KELVO_LOG(LogLevel::error) << "sdlInitializeVideo() - SDL Video initialization failed. "
                                   << sentence(SDL_GetError()) << logEnd;
        sdlExit(EXIT_FATAL);
    }
    // SDL starts its audio part without complaint when no driver opens; it then names none.
    char driverName[32];
    // SDL_AudioDriverName returns null when no audio driver is running. That case counts as a
    // failure even when SDL_InitSubSystem succeeded.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0 || !SDL_AudioDriverName(driverName, sizeof driverName)) {
        // Without an audio device the show still plays, silently.
        KELVO_LOG(LogLevel::warning) << "sdlInitializeVideo() - Audio initialization failed. "
                                     << sentence(SDL_GetError()) << " Playing without sound." << logEnd;
    }
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (!info) {
        KELVO_LOG(LogLevel::error) << "sdlInitializeVideo() - Video query failed. " << SDL_GetError()
              << logEnd;
        sdlExit(EXIT_FATAL);
    }
    int depth = info->vfmt->BitsPerPixel;
    int colourSize;
    int alphaSize;
    // A 32-bit display asks for 8/8/8/8 colour and alpha. A 16-bit display asks for 5/5/5 with no
    // alpha. Anything below 15 bits is fatal.
    if (depth >= 24) {
        colourSize = 8;
        alphaSize = 8;
    } else if (depth >= 15) {
        colourSize = 5;
        alphaSize = 0;
    } else {
        KELVO_LOG(LogLevel::error)
              << "sdlInitializeVideo() - True color video mode  is not available. Please use a video mode with "
                 "equal or more than "
              << " 16 bits/pixel. Terminating.." << logEnd;
        sdlExit(EXIT_FATAL);
    }
    // The accumulation buffer is requested with the same channel sizes as the colour buffer.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, colourSize);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, colourSize);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, colourSize);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, colourSize);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, colourSize);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, colourSize);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alphaSize);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, alphaSize);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_OPENGL;
    if (fullscreen) {
        flags |= SDL_FULLSCREEN;
        SDL_ShowCursor(0);
    }
    // The window keeps the display's own depth. Fullscreen switches the display to the window size
    // and hides the cursor.
    if (!SDL_SetVideoMode(windowWidth, windowHeight, depth, flags)) {
        KELVO_LOG(LogLevel::error) << "sdlInitializeVideo() - Video mode set failed. " << SDL_GetError()
              << logEnd;
        sdlExit(EXIT_FATAL);
    }

    // SDL may grant sizes other than those requested, so the sizes actually granted are read back
    // for the log line.
    int red = 0, green = 0, blue = 0, alpha = 0, depthSize = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthSize);
    KELVO_LOG(LogLevel::info) << "sdlInitializeVideo() - Frame buffer is " << toString(windowWidth) << "x"
          << toString(windowHeight) << "x" << toString(red + green + blue + alpha) << ", with "
          << toString(depthSize) << " bit depth buffer." << logEnd;
}

// Returns the first pending GL error, or GL_NO_ERROR. The blend function is set while blending is
// off, so any later enable uses alpha blending. An unpack alignment of 1 lets tightly packed pixel
// rows of any width be uploaded.
unsigned int Program::setStartState()
{
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    Surface::contextTextureUnits();
    glFlush();
    return glGetError();
}

void Program::initOGL()
{
    // Any error raised while setting the start state is fatal and is reported through
    // gluErrorString's text.
    const GLenum error = setStartState();
    if (error != GL_NO_ERROR) {
        KELVO_LOG(LogLevel::error) << "initOGL() - OpenGL init failed. OpenGL error message: "
              << reinterpret_cast<const char*>(gluErrorString(error)) << ". Aborting.." << logEnd;
        sdlExit(EXIT_FATAL);
    }
}

// Never returns. The controller is deleted first, with any throw ignored, then the log statistics
// are written. The sound engine goes before SDL_Quit, and the log is deleted before the process
// ends.
void Program::sdlExit(int status)
{
    try {
        // Deleting a null pointer does nothing, so this also works when start-up failed before the
        // controller was built.
        delete environmentController;
    } catch (...) {
        KELVO_LOG(LogLevel::warning) << "sdlExit() - Warning! Unsuccessful cleanup. Ignoring.." << logEnd;
    }
    environmentController = nullptr;
    KELVO_LOG(LogLevel::info) << Log::getInstance()->getInfo() << logEnd;
    // Created here when the show never made one, so the audio device is opened and closed.
    delete SoundEngine::getInstance();
    Log::deleteInstance();
    SDL_Quit();
    std::exit(status);
}

void Program::drawFrame()
{
    try {
        // A zero step means real-time mode, where the time is read from the playback timer.
        if (frameStep == 0.0f) {
            float t = playbackTimer.getTime();
            currentTime = t;
            KELVO_LOG(LogLevel::frame) << "drawFrame() - Drawing frame at " << static_cast<double>(t)
                  << " seconds." << logEnd;
            timeline->update(t);
            SoundEngine::frameUpdate();
            environmentController->render(t);

            frameCount += 1.0f;
            // The rate is recomputed only after more than 5 seconds. For example, 300 frames over
            // 5.2 seconds gives about 57.7, and the count then restarts.
            float d = t - lastFpsTime;
            if (d > 5.0f) {
                float rate = frameCount / d;
                lastFpsTime = t;
                frameCount = 0.0f;
                caption.setFrameRate(rate);
            }
            caption.show(t);

            // The frame at or past the end time is rendered but never swapped to the screen,
            // because sdlExit comes first.
            if (t >= endTime && endTime > 0.0f) {
                KELVO_LOG(LogLevel::info) << "drawFrame() - End of Playback reached at "
                      << static_cast<double>(endTime) << " seconds. Exiting.." << logEnd;
                sdlExit(EXIT_ORDERLY);
            }
        } else {
            KELVO_LOG(LogLevel::frame) << "drawFrame() - Drawing frame at "
                  << static_cast<double>(currentTime) << " seconds." << logEnd;
            // Fixed-step mode does not touch the caption. The time is rendered first and advanced
            // after. With a step of 2 and an end time of 7, frames are drawn at 0, 2, 4, 6 and 8,
            // and the run exits at 8.
            timeline->update(currentTime);
            SoundEngine::frameUpdate();
            environmentController->render(currentTime);
            if (currentTime >= endTime && endTime > 0.0f) {
                KELVO_LOG(LogLevel::info) << "drawFrame() - End of Playback reached at "
                      << static_cast<double>(endTime) << " seconds. Exiting.." << logEnd;
                sdlExit(EXIT_ORDERLY);
            }
            currentTime += frameStep;
        }
        SDL_GL_SwapBuffers();
    } catch (ExitNowException&) {
        KELVO_LOG(LogLevel::info) << "drawFrame() - Exit requested. Terminating.." << logEnd;
        sdlExit(EXIT_ORDERLY);
    } catch (Exception& e) {
        KELVO_LOG(LogLevel::error)
              << "drawFrame() - Exception occurred while drawing  frame. Exception message follows. "
              << e.getMessage() << logEnd;
        KELVO_LOG(LogLevel::info) << "drawFrame() - Terminating.." << logEnd;
        sdlExit(EXIT_FATAL);
    }
}

// Drains every queued event before the next frame. A quit event exits at once, and any other event
// type is ignored.
int Program::handleEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN)
            keyboardCallback(event.key);
        else if (event.type == SDL_QUIT)
            sdlExit(EXIT_ORDERLY);
    }
    return 0;
}

void Program::keyboardCallback(const SDL_KeyboardEvent& event)
{
    KELVO_LOG(LogLevel::debug) << "keyboardCallback() - Key press detected." << logEnd;
    int key = event.keysym.sym;
    // 27 and 9 are the SDL key codes for Escape and Tab, which match their ASCII values.
    if (key == KEY_ESCAPE) {
        KELVO_LOG(LogLevel::info) << "keyboardCallback() - Keyboard exit. Terminating." << logEnd;
        sdlExit(EXIT_ORDERLY);
    }
    if (key == KEY_TAB) {
        KELVO_LOG(LogLevel::debug) << "animatedCameraKeyboard() - Switching camera." << logEnd;
        try {
            // The cast yields null when the active environment is not an Environment. Only that
            // type offers a camera controller to cycle through.
            Environment* scene = dynamic_cast<Environment*>(environmentController->getActiveEnvironment());
            if (scene)
                scene->getCameraController().setNextCamera();
            else
                KELVO_LOG(LogLevel::warning)
                      << "keyboardCallback() - Current environment is not camera controllable." << logEnd;
        } catch (Exception& e) {
            KELVO_LOG(LogLevel::error) << "keyboardCallback() - Unable to switch camera. " << e.what()
                  << logEnd;
        }
    }
}

// A width or height of 0 or less keeps the stored value, so windowHeight is never zeroed for the
// aspect division. At 640x480 the aspect is 1.333.
void Program::windowResize(int width, int height)
{
    if (width > 0)
        windowWidth = width;
    if (height > 0)
        windowHeight = height;
    glViewport(0, 0, windowWidth, windowHeight);
    try {
        const float aspect = static_cast<float>(windowWidth) / static_cast<float>(windowHeight);
        // The static Camera projection is always set, while the controller's projection is set
        // only once the controller exists.
        Camera::setPerspective(FIELD_OF_VIEW, aspect, zNear, zFar);
        if (environmentController)
            environmentController->setPerspective(FIELD_OF_VIEW, aspect, zNear, zFar);
    } catch (Exception& e) {
        KELVO_LOG(LogLevel::error) << "windowResize() - Failed to resize window! "
              << "Exception message follows. " << e.getMessage() << logEnd;
        sdlExit(EXIT_FATAL);
    }
}
