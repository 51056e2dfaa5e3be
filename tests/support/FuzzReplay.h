#ifndef KELVO_FUZZREPLAY_H
#define KELVO_FUZZREPLAY_H

#include <string>
#include <vector>

#include "FuzzTarget.h"

// The files under folder and its subfolders, sorted; names beginning with '.' left out.
std::vector<std::string> filesIn(const std::string& folder);

// One fuzz input replayed as the corpus tests replay it, with the processor time it took.
struct Replay {
    FuzzOutcome outcome;
    double seconds;  // processor time of the read, on the calling thread
};

// Runs the target on bytes. A run over readerSecondsLimit() is made once more and the less of the
// two counts: on a machine busy with other tests a thread's processor time grows with its waits for
// shared caches and pages, while a path that is really too slow is too slow twice.
Replay replay(const std::string& target, const std::string& bytes);

#endif
