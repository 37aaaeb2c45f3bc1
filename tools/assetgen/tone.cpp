/*
 * Writes a complete mono 16-bit PCM WAV file into a byte vector: the RIFF header with its fmt and
 * data chunks, then one sine sample per frame.
 */
#include "tone.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace assetgen {

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> BuildToneWav(const ToneSpec& spec) {
    // The last test keeps the tone below half the sample rate, so 2700 Hz at 22050 passes and
    // 11025 Hz would not.
    if (spec.frequencyHz <= 0 || spec.sampleRate <= 0 || spec.seconds <= 0 || spec.amplitude <= 0 ||
        spec.amplitude > 1 || 2 * spec.frequencyHz >= spec.sampleRate) {
        throw std::invalid_argument("tone parameters out of range");
    }
    const uint32_t samples = static_cast<uint32_t>(spec.sampleRate) * static_cast<uint32_t>(spec.seconds);
    const uint32_t dataBytes = samples * 2;
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    // RIFF size counts everything after this field: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header, hence 36 plus the samples; the defaults give 22050 samples, 44100 data bytes
    // and 44136.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, static_cast<uint32_t>(spec.sampleRate));
    Put32(b, static_cast<uint32_t>(spec.sampleRate) * 2);
    Put16(b, 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    // Whole seconds of a whole number of hertz are whole periods.
    for (uint32_t i = 0; i < samples; ++i) {
        const double phase = 2 * std::numbers::pi * spec.frequencyHz * i / spec.sampleRate;
        const long v = std::lround(std::sin(phase) * spec.amplitude * 32767.0);
        // The cast through int16_t stores negative samples as two's complement; at amplitude 0.45
        // the peak is about 14745.
        Put16(b, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF);
    }
    return b;
}

}  // namespace assetgen
