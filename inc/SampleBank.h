#ifndef KELVO_SAMPLEBANK_H
#define KELVO_SAMPLEBANK_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
class SoundEngine;

// A named set of short clips loaded from numbered files (prefix1.ext, prefix2.ext, ...), one of
// which at a time is picked at random, measured and played. Banks live in the sound engine's
// registry for the whole run. An empty bank picks nothing, lasts 0 s and plays nothing.
// Each clip is decoded and converted to the device's format at loading and handed to the mixer as
// it is; a clip longer than MAXIMUM_SAMPLE_SECONDS is refused.
class SampleBank final {
public:
    SampleBank();
    // Built by the engine's registry from its owner: the engine is set at once.
    explicit SampleBank(SoundEngine* owner);
    virtual ~SampleBank();
    SampleBank(const SampleBank&) = delete;
    SampleBank& operator=(const SampleBank&) = delete;

    void setName(const std::string& name);
    std::string getName() const;
    void setSoundEngine(SoundEngine* engine);

    static const int MAXIMUM_SAMPLE_SECONDS = 120;

    // Appends the clips of the numbered files until the first one that is missing or fails to load.
    void loadSamples(const std::string& prefix, const std::string& extension);
    int getSampleCount() const;

    void pickRandomSample();
    double getSampleDuration() const;  // seconds
    void play();

private:
    // A clip as the mixer plays it: the mixer's chunk over PCM the bank owns, which the mixer never
    // frees; the chunk is freed (stopping it where it plays) before its PCM.
    struct Sample {
        Sample(std::vector<uint8_t>&& pcm, Mix_Chunk* chunk);
        ~Sample();
        Sample(const Sample&) = delete;
        Sample& operator=(const Sample&) = delete;
        std::vector<uint8_t> pcm;  // in the device's format
        Mix_Chunk* chunk;          // owned
    };

    std::vector<std::unique_ptr<Sample>> samples;  // in file-number order
    int currentIndex;                 // the clip that getSampleDuration and play use
    SoundEngine* engine;              // not owned
    std::string name;
};

#endif
