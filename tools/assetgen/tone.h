// "GzmTone.wav": the one tone every sound of the gauge plays, looped.
#pragma once

#include <cstdint>
#include <vector>

namespace assetgen {

struct ToneSpec {
    int frequencyHz = 2700;
    int sampleRate = 22050;
    int seconds = 1;
    double amplitude = 0.45;  // of full scale
};

// 16-bit mono PCM. The tone holds a whole number of periods, so it loops
// without a click. Throws std::invalid_argument otherwise.
std::vector<uint8_t> BuildToneWav(const ToneSpec& spec);

}  // namespace assetgen
