/*
 * Collects corpus files from a folder tree and replays one input through a fuzz target while
 * timing it. filesIn walks subfolders recursively and returns sorted paths; replay runs the target
 * a second time only when the first run reached readerSecondsLimit().
 */
#include "FuzzReplay.h"

#include <dirent.h>

#include <algorithm>

#include "TestSupport.h"

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> files;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.empty() || name[0] == '.')
                continue;
            const std::string path = folder + "/" + name;
            if (entry->d_type == DT_DIR) {
                for (const std::string& inner : filesIn(path))
                    files.push_back(inner);
            } else {
                files.push_back(path);
            }
        }
        closedir(dir);
    }
    // readdir gives entries in no set order, so the joined list is sorted by full path.
    std::sort(files.begin(), files.end());
    return files;
}

Replay replay(const std::string& target, const std::string& bytes)
{
    Replay result;
    for (int run = 0; run < 2; ++run) {
        const double start = threadCpuSeconds();
        result.outcome = runFuzzTarget(target, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        const double seconds = threadCpuSeconds() - start;
        // The time is the lesser of the two runs (0.9 then 0.4 gives 0.4), but the outcome is the
        // second run's.
        result.seconds = run == 0 ? seconds : std::min(result.seconds, seconds);
        if (result.seconds < readerSecondsLimit())
            break;
    }
    return result;
}
