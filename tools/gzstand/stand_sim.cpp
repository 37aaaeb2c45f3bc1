/*
 * Simulates the stand behind gzstand: Command sets the motion, target, zero points and break
 * settings from one gauge command, and Advance moves the crosshead by the time handed in and lets
 * the step function of the active motion decide when it arrives. Force is a spring law on the
 * crosshead's distance from where the sample was mounted, and it reads zero once the sample is
 * broken. Arriving goes idle and ORs a limit bit into limit_, which stays set until a
 * sequence-begin command clears it. Message and Describe report force and travel relative to the
 * zeros.
 */
#include "tools/gzstand/stand_sim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gzstand {

namespace {

// A speed of 0 from the gauge, or one scaled below 1 mm/min, still moves the crosshead at 1
// mm/min, so a started test always makes progress.
constexpr double kSlowestMmPerMin = 1.0;

struct CodeName {
    uint32_t code;
    const char* name;
};

constexpr CodeName kCodeNames[] = {
    {kStandStop, "stop"},
    {kStandMotionOpen, "motion open"},
    {kStandMotionSetup, "motion setup"},
    {kStandManualStop, "manual stop"},
    {kStandBreakRun, "break test (compression, speed)"},
    {kStandLoadRun, "load test (target, -, speed)"},
    {kStandMoveTo, "move to (travel, speed)"},
    {kStandMinBreak, "minimum break force"},
    {kStandBreakDrop, "break drop percent"},
    {kStandSequenceBegin, "sequence begin"},
    {kStandSequenceEnd, "sequence end"},
    {kStandHoldMode, "hold mode"},
    {kStandLimitArm, "limit arm"},
    {kStandZeroForce, "zero force"},
    {kStandZeroTravel, "zero travel"},
    {kStandClearResult, "clear result"},
    {kStandClearPeaks, "clear peaks"},
    {kStandReportMode, "report mode"},
    {kStandKeepAlive, "keep-alive"},
    {kStandRemoteMode, "remote mode"},
    {kStandResultReset, "result reset"},
};

}  // namespace

// Codes not in the table are shown as "unknown"; the text is cut at 159 characters.
std::string DescribeCommand(const StandCommand& c) {
    const char* name = "unknown";
    for (const CodeName& n : kCodeNames) {
        if (n.code == c.code) name = n.name;
    }
    char text[160];
    std::snprintf(text, sizeof text, "%u %s %g %g %g", c.code, name, c.arg1, c.arg2, c.arg3);
    return text;
}

StandSim::StandSim(const SampleOptions& options) : options_(options) {}

// With stiffness 10 N/mm and the crosshead 2.5 mm past sampleRest_ this gives 25 N; below the rest
// point it is negative, which is compression.
double StandSim::RawForce() const { return broken_ ? 0.0 : options_.stiffness * (position_ - sampleRest_); }

double StandSim::Force() const { return RawForce() - forceZero_; }

double StandSim::Travel() const { return position_ - travelZero_; }

void StandSim::MountSample() {
    sampleRest_ = position_;
    broken_ = false;
}

void StandSim::StartMotion(Motion motion, double direction, double speedPerMinute) {
    // The sign of the gauge's speed is dropped, since the caller gives the direction; 600 mm/min
    // at scale 1 becomes 10 mm/s.
    const double perMinute = std::fabs(speedPerMinute) * options_.speedScale;
    motion_ = motion;
    direction_ = direction;
    speed_ = std::max(perMinute, kSlowestMmPerMin) / 60.0;
}

void StandSim::Arrive(uint32_t limitBits) {
    motion_ = Motion::Idle;
    limit_ |= limitBits;
}

void StandSim::Command(const StandCommand& c) {
    switch (c.code) {
        case kStandSequenceBegin:
            // A new sequence: the last test's end is history.
            limit_ = 0;
            break;
        case kStandStop:
        case kStandManualStop:
            motion_ = Motion::Idle;
            break;
        case kStandLoadRun:
            if (broken_) MountSample();
            target_ = c.arg1;
            // The direction comes from the sign of the target load, so a negative target drives
            // down into compression.
            StartMotion(Motion::Load, c.arg1 < 0.0f ? -1.0 : 1.0, c.arg3);
            break;
        case kStandMoveTo: {
            target_ = c.arg1;
            // The travel target is relative to travelZero_: with the travel zeroed at 3 mm, a
            // target of 5 means a goal of 8 mm.
            const double goal = travelZero_ + target_;
            StartMotion(Motion::MoveTo, goal < position_ ? -1.0 : 1.0, c.arg2);
            break;
        }
        case kStandBreakDrop: breakDropPercent_ = c.arg1; break;
        case kStandMinBreak: minBreak_ = c.arg1; break;
        case kStandBreakRun:
            if (broken_) MountSample();
            // Any nonzero first argument means compression.
            breakCompression_ = c.arg1 != 0.0f;
            breakPeak_ = 0.0;
            StartMotion(Motion::Break, breakCompression_ ? -1.0 : 1.0, c.arg2);
            break;
        // Takes the current raw force as zero, so Force reads 0 at this position.
        case kStandZeroForce: forceZero_ = RawForce(); break;
        case kStandZeroTravel: travelZero_ = position_; break;
        default: break;  // acknowledged, nothing to do
    }
}

void StandSim::Advance(double seconds) {
    if (motion_ == Motion::Idle || seconds <= 0.0) return;
    const double step = speed_ * seconds;
    switch (motion_) {
        case Motion::Load: StepLoad(step); break;
        case Motion::MoveTo: StepMoveTo(step); break;
        case Motion::Break: StepBreak(step); break;
        case Motion::Idle: break;
    }
    // Any motion breaks the sample once the raw force reaches breakForce either way; from then on
    // RawForce returns 0.
    if (!broken_ && std::fabs(RawForce()) >= options_.breakForce) broken_ = true;
    // The crosshead's own end stop.
    if (std::fabs(position_) >= kTravelRange) {
        position_ = std::copysign(kTravelRange, position_);
        motion_ = Motion::Idle;
    }
}

void StandSim::StepLoad(double step) {
    const double before = position_;
    position_ += direction_ * step;
    if (broken_ || options_.stiffness <= 0.0) return;
    // Still short of the target in the direction of travel: keep driving. Going up to 50 N with 30
    // N now gives 1 * (30 - 50) < 0.
    if (direction_ * (Force() - target_) < 0.0) return;
    // Stop where the force is the target, if the sample holds that far.
    const double at = sampleRest_ + (target_ + forceZero_) / options_.stiffness;
    const bool crossed = (at - before) * direction_ >= 0.0 && (position_ - at) * direction_ >= 0.0;
    // If the target is at or beyond breakForce the crosshead is not pulled back and no limit is
    // set; Advance then breaks the sample, later steps return early, and the crosshead drives on
    // to the end stop.
    if (crossed && std::fabs(target_ + forceZero_) < options_.breakForce) position_ = at;
    if (std::fabs(RawForce()) < options_.breakForce) Arrive(kLimitLoad);
}

void StandSim::StepMoveTo(double step) {
    const double goal = travelZero_ + target_;
    position_ += direction_ * step;
    if ((position_ - goal) * direction_ >= 0.0) {
        position_ = goal;
        // Arriving going down sets the compression distance limit, going up the tension one.
        Arrive(direction_ < 0.0 ? kLimitDistComp : kLimitDistTens);
    }
}

void StandSim::StepBreak(double step) {
    position_ += direction_ * step;
    // The break is checked before the force is read, so on the step where it breaks the force is 0
    // and counts as a drop from the peak.
    if (!broken_ && std::fabs(RawForce()) >= options_.breakForce) broken_ = true;
    const double force = direction_ * Force();
    if (force > breakPeak_) breakPeak_ = force;
    const double drop = breakPeak_ - force;
    // With a peak of 80 N and 50 percent, the test ends once the force falls to 40 N, provided 80
    // N reached minBreak_; drop > 0 means even 0 percent needs the force to fall.
    if (breakPeak_ >= minBreak_ && drop > 0.0 && drop >= breakPeak_ * breakDropPercent_ / 100.0) Arrive(kLimitBreak);
}

StreamMessage StandSim::Message() {
    StreamMessage m;
    m.kind = kStandMessageKind;
    double force = Force();
    if (options_.noise > 0.0) {
        // Uniform in [-noise, noise], drawn from a generator with a fixed seed, so the noise
        // sequence is the same on each run.
        std::uniform_real_distribution<double> noise(-options_.noise, options_.noise);
        force += noise(random_);
    }
    m.force = static_cast<float>(force);
    m.travel = static_cast<float>(Travel());
    // Not ready adds the busy bit to the bits always reported.
    m.status = kStatusReadyBits | (ready_ ? 0u : kStatusBusy);
    m.limit = limit_;
    return m;
}

std::string StandSim::Describe() const {
    const char* motion = "idle";
    switch (motion_) {
        case Motion::Load: motion = "driving a load test"; break;
        case Motion::MoveTo: motion = "moving to a travel"; break;
        case Motion::Break: motion = "driving a break test"; break;
        case Motion::Idle: break;
    }
    char text[200];
    std::snprintf(text, sizeof text, "travel %.3f mm, force %.3f N, limit 0x%x, %s, %s, sample %s", Travel(), Force(),
                  limit_, motion, ready_ ? "ready" : "not ready", broken_ ? "broken" : "whole");
    return text;
}

}  // namespace gzstand
