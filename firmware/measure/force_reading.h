// The live measurement and the stand's travel, in newtons and millimetres:
// plain data, shared with the hosts through the front door's snapshot.
#pragma once

struct ForceReading {
    float current = 0.0f;
    float net = 0.0f;
    float peakComp = 0.0f;
    float peakTens = 0.0f;
    float netPeakComp = 0.0f;
    float netPeakTens = 0.0f;
    float tareOffset = 0.0f;
    float average = 0.0f;
};

struct StandTravel {
    float distance = 0.0f;
    float distanceRel = 0.0f;
    float distanceAtPeakTens = 0.0f;
    float distanceAtPeakComp = 0.0f;
};
