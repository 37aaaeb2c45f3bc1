// The simulated test stand behind gzstand: a crosshead that the gauge's
// commands drive, pulling (travel up, positive) or pushing (down, negative)
// a sample that acts as a spring and breaks at a set force. Time is handed
// in, so the tests can drive it step by step.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "firmware/stand/stand_messages.h"

namespace gzstand {

struct SampleOptions {
    double stiffness = 10.0;    // N per mm
    double breakForce = 100.0;  // N, either way
    double noise = 0.0;         // the force reads up to this much off, N
    double speedScale = 1.0;    // multiplies every speed the gauge sends
};

class StandSim {
public:
    // The crosshead does not run further than this either way from where it
    // started (mm).
    static constexpr double kTravelRange = 500.0;

    explicit StandSim(const SampleOptions& options);

    void Command(const StandCommand& command);
    // Moves the crosshead on by the given time.
    void Advance(double seconds);
    StreamMessage Message();

    void SetReady(bool ready) { ready_ = ready; }
    bool Ready() const { return ready_; }
    // A new, unloaded sample at the crosshead's place.
    void MountSample();

    double Force() const;   // as reported (after the zero), without noise
    double Travel() const;  // as reported (after the zero)
    uint32_t Limit() const { return limit_; }
    bool Moving() const { return motion_ != Motion::Idle; }
    bool Broken() const { return broken_; }
    std::string Describe() const;

private:
    enum class Motion { Idle, Load, MoveTo, Break };

    double RawForce() const;
    void StartMotion(Motion motion, double direction, double speedPerMinute);
    void Arrive(uint32_t limitBits);
    void StepLoad(double step);
    void StepMoveTo(double step);
    void StepBreak(double step);

    SampleOptions options_;
    std::mt19937 random_{12345};
    double position_ = 0.0;    // crosshead, mm from where it started
    double sampleRest_ = 0.0;  // crosshead position at which the sample is unloaded
    bool broken_ = false;
    double forceZero_ = 0.0;
    double travelZero_ = 0.0;
    bool ready_ = true;
    uint32_t limit_ = 0;

    Motion motion_ = Motion::Idle;
    double direction_ = 1.0;
    double speed_ = 0.0;  // mm/s
    double target_ = 0.0;  // load (N) or travel (mm)

    double breakDropPercent_ = 50.0;
    double minBreak_ = 0.0;
    bool breakCompression_ = false;
    double breakPeak_ = 0.0;  // highest force in the test's direction
};

// "1006 load test 50 0 600": the code, its name and its arguments.
std::string DescribeCommand(const StandCommand& command);

}  // namespace gzstand
