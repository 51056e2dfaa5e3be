// Peak memory of the sound path, measured on real processes: each case runs in a child of its own
// (this program again), which loads and plays through SDL's disk driver and then stops itself; the
// parent reads the child's VmHWM from /proc/<pid>/status before letting it end.
//   kelvosoundmemory [--minutes <m>] [--folder <folder>]
// Cases: the engine alone; an m-minute FLAC and an m-minute MP3 (60 by default) loaded as music
// and played for a few seconds, as fast as the mixer mixes, with the time "load" took; and a bank of
// ten 30-second voice samples (22,050 Hz mono WAV). The files are written once into the folder
// (build/sound-memory by default, from the working folder): encoding an hour takes a minute or two.
#include <SDL/SDL.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Log.h"
#include "ResourceLoader.h"
#include "SampleBank.h"
#include "SoundEngine.h"

namespace {
const int VOICES = 10;
const int VOICE_SECONDS = 30;
const int PLAY_SECONDS = 3;  // of wall time, the mixer running flat out

bool exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && status.st_size > 0;
}

// Writes seconds of a 440 Hz tone under a little noise into path, block by block, unless a file is
// there already.
void writeTone(const std::string& path, int format, int rate, int channels, double seconds)
{
    if (exists(path))
        return;
    std::fprintf(stderr, "writing %s\n", path.c_str());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    const std::string partial = path + ".partial";
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(partial.c_str(), SFM_WRITE, &info), sf_close);
    if (!file) {
        std::fprintf(stderr, "kelvosoundmemory: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        std::exit(1);
    }
    const long frames = std::lround(seconds * rate);
    std::vector<int16_t> block(static_cast<size_t>(rate) * static_cast<size_t>(channels));
    uint32_t noise = 1;
    for (long first = 0; first < frames; first += rate) {
        const long count = std::min<long>(rate, frames - first);
        for (long i = 0; i < count; ++i) {
            noise = noise * 1103515245u + 12345u;
            const double tone = 8000.0 * std::sin(6.283185307179586 * 440.0 * static_cast<double>(first + i) / rate);
            for (int c = 0; c < channels; ++c)
                block[static_cast<size_t>(i * channels + c)] =
                    static_cast<int16_t>(std::lround(tone) + static_cast<int>(noise >> 16 & 0xff) - 128);
        }
        sf_writef_short(file.get(), block.data(), count);
    }
    file.reset();
    std::rename(partial.c_str(), path.c_str());
}

double cpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One case, in the child: what it prints goes to the parent's table.
int runCase(const std::string& which, const std::string& folder, const std::string& file)
{
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    Log::getInstance()->setFileOutput(false);
    Log::getInstance()->setLevel(LogLevel::error);
    if (SDL_Init(SDL_INIT_AUDIO) != 0)
        return 1;
    ResourceLoader::setResourcePath(folder + "/");
    SoundEngine* engine = SoundEngine::getInstance();
    const int errors = Log::getErrorCount();
    std::string note;
    if (which == "music") {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = cpuSeconds();
        engine->load(file);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        char line[128];
        std::snprintf(line, sizeof line, "load %.3f s (%.3f s of processor time)", wall, cpuSeconds() - cpu);
        note = line;
        engine->play();
    } else if (which == "bank") {
        SampleBank* bank = new SampleBank(engine);
        bank->loadSamples("voice", "wav");
        note = std::to_string(bank->getSampleCount()) + " samples";
        bank->play();
        // Kept to the end, as the engine's registry keeps its banks.
        static std::unique_ptr<SampleBank> kept;
        kept.reset(bank);
    }
    std::this_thread::sleep_for(std::chrono::seconds(which == "engine" ? 0 : PLAY_SECONDS));
    if (Log::getErrorCount() != errors)
        note += " (errors logged)";
    std::printf("%s\n", note.c_str());
    std::fflush(stdout);
    raise(SIGSTOP);
    return 0;
}

std::string statusField(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return line.substr(line.find_first_not_of(" \t", field.size() + 1));
    return "?";
}

// Runs this program as the child of one case; prints its line of the table.
void measure(const char* self, const std::string& title, const std::string& which, const std::string& folder,
             const std::string& file)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        execl(self, self, "--child", which.c_str(), folder.c_str(), file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    int status = 0;
    waitpid(pid, &status, WUNTRACED);
    std::string note;
    char buffer[256];
    ssize_t got;
    while (WIFSTOPPED(status) && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        note.append(buffer, static_cast<size_t>(got));
        if (note.find('\n') != std::string::npos)
            break;
    }
    if (!note.empty() && note.back() == '\n')
        note.pop_back();
    const std::string peak = WIFSTOPPED(status) ? statusField(pid, "VmHWM") : "(the child ended first)";
    if (WIFSTOPPED(status))
        kill(pid, SIGCONT);
    waitpid(pid, &status, 0);
    close(pipeEnds[0]);
    std::printf("%-44s VmHWM %14s   %s\n", title.c_str(), peak.c_str(), note.c_str());
    std::fflush(stdout);
}
}

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        return runCase(argv[2], argv[3], argv[4]);
    double minutes = 60.0;
    std::string folder = "build/sound-memory";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--minutes") == 0)
            minutes = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--folder") == 0)
            folder = argv[i + 1];
    }
    mkdir(folder.c_str(), 0755);
    char minutesText[32];
    std::snprintf(minutesText, sizeof minutesText, "%g", minutes);
    const std::string flac = std::string("tone-") + minutesText + "min.flac";
    const std::string mp3 = std::string("tone-") + minutesText + "min.mp3";
    writeTone(folder + "/" + flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, minutes * 60.0);
    writeTone(folder + "/" + mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, minutes * 60.0);
    for (int i = 1; i <= VOICES; ++i)
        writeTone(folder + "/voice" + std::to_string(i) + ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, VOICE_SECONDS);
    const auto size = [&](const std::string& name) {
        struct stat status;
        return stat((folder + "/" + name).c_str(), &status) == 0 ? status.st_size / 1024 : 0;
    };
    measure(argv[0], "the engine alone", "engine", folder, "");
    measure(argv[0], flac + " as music (" + std::to_string(size(flac)) + " KB)", "music", folder, flac);
    measure(argv[0], mp3 + " as music (" + std::to_string(size(mp3)) + " KB)", "music", folder, mp3);
    measure(argv[0], "ten 30-second samples (" + std::to_string(VOICES * size("voice1.wav")) + " KB)", "bank", folder, "");
    return 0;
}
