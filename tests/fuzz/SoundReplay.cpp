// Replays sound inputs through the sound fuzz target, as the harness and the corpus test run them
// (each loaded as a voice sample and as music under every name, and played through SDL's disk
// driver), one after another in one process, so that valgrind can watch the libraries the
// sanitizers cannot see into. Standard error is taken per input: a decoder that floods it fails the
// run.
//   sound_replay [--hostile] [--only <name>]... [--shard <i>/<n>] [--stderr-limit <bytes>]
//                [--write <folder>] [file or folder...]
// --hostile adds the sound entries of the hostile files, or with --only those of the names given;
// folders are read whole. --write writes the inputs into the folder instead of replaying them. With --shard only
// every n-th input from the i-th (0-based) is run. Exits 1 when an input floods standard error,
// leaves a file open or throws, 0 otherwise; a crash ends the process.
#include <SDL/SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "FuzzReplay.h"
#include "FuzzTarget.h"
#include "HostileFiles.h"
#include "Log.h"
#include "TestSupport.h"

namespace {
struct Input {
    std::string name;
    std::string (*make)() = nullptr;  // a hostile file's maker, or null for a file read from path
};

bool isFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Standard error sent to a file of its own while an input runs, and then written to the real one
// (up to a bound, so that a flood is seen but does not bury the log).
class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        char pattern[] = "/tmp/kelvo-replay-stderr-XXXXXX";
        captured = mkstemp(pattern);
        if (saved < 0 || captured < 0)
            throw std::runtime_error("sound_replay: cannot capture standard error");
        unlink(pattern);
        dup2(captured, STDERR_FILENO);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Restores standard error; the bytes written meanwhile.
    long finish(long shown)
    {
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        const long size = lseek(captured, 0, SEEK_END);
        lseek(captured, 0, SEEK_SET);
        std::vector<char> text(static_cast<size_t>(std::min(size, shown)));
        if (!text.empty() && read(captured, text.data(), text.size()) > 0)
            std::fwrite(text.data(), 1, text.size(), stderr);
        return size;
    }

    ~StderrCapture()
    {
        dup2(saved, STDERR_FILENO);
        close(saved);
        close(captured);
    }

private:
    int saved = -1;
    int captured = -1;
};
}

int main(int argc, char** argv)
{
    std::vector<Input> inputs;
    std::vector<std::string> only;
    bool hostile = false;
    std::string writeTo;
    long limit = 4096;
    int shard = 0, shards = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hostile") {
            hostile = true;
        } else if (arg == "--write" && i + 1 < argc) {
            writeTo = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            only.push_back(argv[++i]);
        } else if (arg == "--shard" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d/%d", &shard, &shards) != 2 || shards < 1 || shard < 0 || shard >= shards) {
                std::fprintf(stderr, "sound_replay: --shard takes <i>/<n>, 0 <= i < n\n");
                return 2;
            }
        } else if (arg == "--stderr-limit" && i + 1 < argc) {
            limit = std::atol(argv[++i]);
        } else if (isFolder(arg)) {
            for (const std::string& file : filesIn(arg))
                inputs.push_back({file, nullptr});
        } else {
            inputs.push_back({arg, nullptr});
        }
    }
    if (hostile)
        for (const HostileFile& file : hostileFiles())
            if (file.target == "sound" &&
                (only.empty() || std::find(only.begin(), only.end(), file.name) != only.end()))
                inputs.push_back({file.name, file.make});
    if (!writeTo.empty()) {
        for (const Input& input : inputs)
            writeFile(writeTo + "/" + input.name.substr(input.name.rfind('/') + 1),
                      input.make ? input.make() : readFile(input.name));
        return 0;
    }
    // Quiet: the outcome comes from the error count, which counts what the level filters out too.
    Log::getInstance()->setFileOutput(false);
    Log::getInstance()->setLevel(LogLevel::none);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "sound_replay: no audio: %s\n", SDL_GetError());
        return 2;
    }
    int failures = 0, run = 0;
    for (size_t i = static_cast<size_t>(shard); i < inputs.size(); i += static_cast<size_t>(shards)) {
        const Input& input = inputs[i];
        ++run;
        std::string failure;
        long written = 0;
        FuzzOutcome outcome;
        const double start = threadCpuSeconds();
        {
            const std::string bytes = input.make ? input.make() : readFile(input.name);
            StderrCapture capture;
            try {
                outcome = runFuzzTarget("sound", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            } catch (const std::exception& e) {
                failure = std::string("threw: ") + e.what();
            }
            written = capture.finish(limit);
        }
        if (written > limit)
            failure += " wrote " + std::to_string(written) + " bytes on standard error, more than " + std::to_string(limit);
        if (!outcome.released)
            failure += " left a file open";
        std::printf("%-40s %-8s %6ld bytes on stderr %7.2f s%s%s\n", input.name.c_str(),
                    outcome.loaded ? "loaded" : "refused", written, threadCpuSeconds() - start,
                    failure.empty() ? "" : "  FAILED:", failure.c_str());
        std::fflush(stdout);
        failures += failure.empty() ? 0 : 1;
    }
    std::printf("%d inputs replayed, %d failed\n", run, failures);
    SDL_Quit();
    return failures == 0 && run > 0 ? 0 : 1;
}
