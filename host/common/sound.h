// The sound thread and its player: "GzmTone.wav" looped through SDL audio.
#pragma once

#include <atomic>
#include <string>

namespace gzhost {

// Set when the program ends; the sound thread polls it.
extern std::atomic<bool> quit_requested;

// Starts the sound thread. With silent set (headless runs without a real
// clock) requests are taken but nothing is played.
void StartSoundThread(const std::string& programDir, bool silent);
// Sets quit_requested, wakes the thread and waits for it. At the program's
// end the audio device is only silenced: closing it waits for the audio
// backend's own thread, up to seconds, and the process's end frees it.
void StopSoundThread(bool programEnds = false);
// True between StartSoundThread and the end of StopSoundThread.
bool SoundThreadRunning();

}  // namespace gzhost
