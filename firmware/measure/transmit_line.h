// The text line the gauge transmits for one reading.
#pragma once

#include <cstdint>

// Kinds of value in a line.
enum TransmitKind : int {
    kTransmitForce = 0,
    kTransmitDistance = 1,
    kTransmitStaticCof = 7,
    kTransmitKineticCof = 8,
};

// Room for the longest line of one value: the value, a unit, two limits, the
// verdict, carriage return and line feed, and the end.
inline constexpr int kTransmitLineCapacity = 80;

// Writes the line for v (ended by carriage return, line feed and a 0) into
// line, which holds kTransmitLineCapacity codes; returns its length.
int BuildTransmitLine(char16_t* line, float v, int kind);
