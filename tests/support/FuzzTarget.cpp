#include "FuzzTarget.h"

#include <SDL/SDL_mixer.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "3dsLoader.h"
#include "3dsLoaderException.h"
#include "Actor.h"
#include "Camera.h"
#include "ComponentExceptions.h"
#include "DOMTreeErrorReporter.h"
#include "Environment.h"
#include "FontSet.h"
#include "GLErrors.h"
#include "JPEGLoader.h"
#include "KeyframedActor.h"
#include "Log.h"
#include "MixerProbe.h"
#include "ResourceLoader.h"
#include "SampleBank.h"
#include "SoundEngine.h"
#include "XMLSceneLoader.h"
#include "XMLTimeline.h"
#include "lwloader/LWLoader.h"
#include "lwloader/LWLoaderException.h"

namespace {
// The folder every input is written to, made once per process and the resource folder while a
// target runs.
const std::string& inputFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/kelvo-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            throw std::runtime_error("runFuzzTarget: no folder for the inputs");
        return std::string(made) + "/";
    }();
    return folder;
}

// The scene one input is read into, freed with everything it holds when the input is done.
class ThrowawayScene {
public:
    ThrowawayScene() : scene(new Environment()) { scene->setName("fuzz"); }
    ThrowawayScene(const ThrowawayScene&) = delete;
    ThrowawayScene& operator=(const ThrowawayScene&) = delete;

    Environment& operator*() const { return *scene; }
    Environment* operator->() const { return scene.get(); }
    Environment* get() const { return scene.get(); }

    // The first frame of the scene, as the program draws it when the scene becomes active:
    // initialise, set the view, render at time 0. Vertex normals are computed when a mesh's display
    // list compiles and keyframers place their objects at the first render, so a slow or faulty
    // path there shows here and not at the load. A scene that names no camera is seen through its
    // first one, and one without cameras through an HPB camera made here (at the origin, looking
    // down -z). GL errors the frame leaves are taken, so the next input starts clean.
    void drawFirstFrame(FuzzOutcome& outcome)
    {
        CameraController& cameras = scene->getCameraController();
        if (!cameras.exists(cameras.getCurrentCameraName())) {
            if (cameras.size() == 0)
                cameras.createHpbCamera("fuzz");
            cameras.setNextCamera();
        }
        scene->initialize();
        scene->setViewState();
        scene->render(0.0);
        clearPendingGLErrors();
        outcome.drawn = true;
    }

private:
    std::unique_ptr<Environment> scene;
};

void writeInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("runFuzzTarget: cannot write " + path);
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written)
        throw std::runtime_error("runFuzzTarget: cannot write " + path);
}

// The reader's own exceptions end in a refusal; every other passes through.
template <typename Read> bool refuseOwn(FuzzOutcome& outcome, Read read)
{
    try {
        read();
        outcome.loaded = true;
    } catch (const LWLoaderException& e) {
        outcome.refusal = e.getMessage();
    } catch (const _3dsLoaderException& e) {
        outcome.refusal = e.getMessage();
    } catch (const JPEGLoaderException& e) {
        outcome.refusal = e.getMessage();
    } catch (const XMLParserException& e) {
        outcome.refusal = e.getMessage();
    } catch (const ComponentAlreadyExistsException& e) {
        // A scene file may name two objects alike; the factory refuses the second.
        outcome.refusal = e.getMessage();
    }
    return outcome.loaded;
}

// The object is read into an actor of the scene, as the scene's "loadLWO" does, and put on stage
// unkeyed, as a scene file's object node does, so that the frame draws it.
void readLwo(FuzzOutcome& outcome, const std::string& file)
{
    ThrowawayScene scene;
    Actor* actor = scene->getActors().create(file, scene.get());
    if (!refuseOwn(outcome, [&] {
            LWLoader loader(actor, scene.get());
            loader.loadObject(file);
            loader.fillObject(actor);
        }))
        return;
    auto keyed = std::make_unique<KeyframedActor>();
    keyed->setName("Keyframed " + file);
    keyed->setActor(actor);
    const std::string name = keyed->getName();
    scene->getKeyframedActors().store(name, std::move(keyed));
    scene.drawFirstFrame(outcome);
}

void read3ds(FuzzOutcome& outcome, const std::string& file)
{
    ThrowawayScene scene;
    if (refuseOwn(outcome, [&] {
            _3dsLoader loader;
            loader.load(file, scene.get());
        }))
        scene.drawFirstFrame(outcome);
}

// A picture decoded as a texture's colour and as an alpha companion's grey.
void readJpeg(FuzzOutcome& outcome, const std::string& file)
{
    FuzzOutcome colour, alpha;
    refuseOwn(colour, [&] { JPEGLoader loader(file, false); });
    refuseOwn(alpha, [&] { JPEGLoader loader(file, true); });
    outcome.loaded = colour.loaded && alpha.loaded;
    outcome.refusal = colour.refusal.empty() ? alpha.refusal : colour.refusal;
}

void readTimeline(FuzzOutcome& outcome, const std::string& file)
{
    refuseOwn(outcome, [&] {
        XMLTimeline timeline;
        timeline.load(file);
    });
}

void readScene(FuzzOutcome& outcome, const std::string& file)
{
    ThrowawayScene scene;
    if (refuseOwn(outcome, [&] {
            XMLSceneLoader loader(scene.get());
            loader.load(file);
        }))
        scene.drawFirstFrame(outcome);
}

// Sets the checksum of each Ogg page from the first byte on, as far as whole pages follow one
// another.
void withOggChecksumsRight(std::vector<uint8_t>& bytes)
{
    const size_t HEADER = 27;  // bytes before the segment table
    for (size_t at = 0; bytes.size() - at >= HEADER && std::memcmp(bytes.data() + at, "OggS", 4) == 0;) {
        const size_t segments = bytes[at + 26];
        if (bytes.size() - at - HEADER < segments)
            return;
        size_t pageSize = HEADER + segments;
        for (size_t i = 0; i < segments; ++i)
            pageSize += bytes[at + HEADER + i];
        if (pageSize > bytes.size() - at)
            return;
        std::memset(bytes.data() + at + 22, 0, 4);
        uint32_t crc = 0;
        for (size_t i = at; i < at + pageSize; ++i) {
            crc ^= static_cast<uint32_t>(bytes[i]) << 24;
            for (int bit = 0; bit < 8; ++bit)
                crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
        }
        for (int i = 0; i < 4; ++i)
            bytes[at + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        at += pageSize;
    }
}

// The names a sound input is loaded under as music: one for each format music plays from and a
// neutral one. The engine recognises a file by its content, so every name must give the same
// outcome.
const char* const MUSIC_NAMES[] = {"input.wav", "input.aiff", "input.ogg", "input.flac", "input.mp3", "input.mod",
                                   "input.sound"};
// The audio played after each load: about 300 ms of the device's output, 44100 Hz, 16-bit stereo.
const long PLAYED_BYTES = 44100 * 4 * 3 / 10;
const int PLAY_TIMEOUT_MS = 5000;  // a device that mixes nothing for this long is stuck

// A sound file loaded as a bank's voice sample and as music under each of MUSIC_NAMES, and after
// each load the sample and the music played through the mixer's own thread for PLAYED_BYTES: music
// is decoded and converted there, as the mixer asks for it. Neither load throws for a file it cannot
// take: each logs an error naming the file and why, which is the refusal here; the file counts as
// loaded when every music load succeeded (a format played as music only is refused as a sample).
// The log's capture stream is borrowed for the read (no test captures around a fuzz target's run).
void readSound(FuzzOutcome& outcome, const std::string& folder, const uint8_t* input, size_t size)
{
    // Ogg pages whose checksums are wrong are refused before any reader sees them: the checksums of
    // the pages an input begins with are made right, so that changes inside pages reach the readers.
    std::vector<uint8_t> bytes(input, input + size);
    withOggChecksumsRight(bytes);
    const uint8_t* data = bytes.data();
    writeInput(folder + "input1.wav", data, size);
    std::ostringstream lines;
    Log* log = Log::getInstance();
    log->setCaptureStream(&lines);
    const int errorsBefore = Log::getErrorCount();
    SoundEngine* engine = SoundEngine::getInstance();
    MixerProbe probe;
    {
        SampleBank bank(engine);
        bank.loadSamples("input", "wav");
        const int errors = Log::getErrorCount();
        for (const char* name : MUSIC_NAMES) {
            writeInput(folder + name, data, size);
            const int before = Log::getErrorCount();
            engine->load(name);
            if (Log::getErrorCount() == before)
                engine->play();
            bank.play();
            probe.reset();
            if (!probe.waitForBytes(PLAYED_BYTES, PLAY_TIMEOUT_MS))
                throw std::runtime_error("readSound: the mixer played nothing for " + std::to_string(PLAY_TIMEOUT_MS) +
                                         " ms");
        }
        outcome.loaded = Log::getErrorCount() == errors;
        Mix_HaltChannel(-1);
    }
    engine->haltMusic();
    log->setCaptureStream(nullptr);
    if (Log::getErrorCount() != errorsBefore)
        outcome.refusal = lines.str();
}

// A font set is drawn only through the 3D texts that use its glyph pictures, which an input cannot
// carry: the frame is that of the scene holding the font set.
void readFontSet(FuzzOutcome& outcome, const std::string& path)
{
    ThrowawayScene scene;
    FontSet set(scene.get());
    if (refuseOwn(outcome, [&] { set.load(path); }))
        scene.drawFirstFrame(outcome);
}
}

const std::vector<std::string>& fuzzTargets()
{
    static const std::vector<std::string> targets = {"lwo", "3ds", "jpeg", "timeline", "scene", "fontset", "sound"};
    return targets;
}

std::string fuzzExtension(const std::string& target)
{
    if (target == "lwo" || target == "3ds")
        return "." + target;
    if (target == "jpeg")
        return ".jpg";
    if (target == "sound")
        return ".wav";
    return ".xml";
}

int openDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            ++count;
        closedir(dir);
    }
    return count;
}

FuzzOutcome runFuzzTarget(const std::string& target, const uint8_t* data, size_t size)
{
    const std::string folder = inputFolder();
    const std::string file = "input" + fuzzExtension(target);
    writeInput(folder + file, data, size);
    ResourceLoader::setResourcePath(folder);
    // The audio device, opened at the sound engine's first use, keeps what it opened for the run.
    if (target == "sound")
        SoundEngine::getInstance();
    const int descriptors = openDescriptors();

    FuzzOutcome outcome;
    if (target == "lwo")
        readLwo(outcome, file);
    else if (target == "3ds")
        read3ds(outcome, file);
    else if (target == "jpeg")
        readJpeg(outcome, file);
    else if (target == "timeline")
        readTimeline(outcome, file);
    else if (target == "scene")
        readScene(outcome, file);
    else if (target == "sound")
        readSound(outcome, folder, data, size);
    else if (target == "fontset")
        readFontSet(outcome, folder + file);  // font sets are named from the working folder
    else
        throw std::invalid_argument("runFuzzTarget: no target \"" + target + "\"");

    outcome.released = openDescriptors() == descriptors;
    ResourceLoader::setResourcePath("");
    return outcome;
}
