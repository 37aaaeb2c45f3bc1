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

// Room for the line of one reading: two values joined, and the end.
inline constexpr int kReadingLineCapacity = 2 * kTransmitLineCapacity;

// The line of one reading by its kind, as the DATA key sends it and the
// memory export sends each stored reading: 0 a force line; 1 force and
// distance, 2 static and kinetic COF, each pair joined into one line (the
// first value's carriage return becomes "*"). line holds
// kReadingLineCapacity codes; false (line empty) for any other kind.
bool BuildReadingLine(char16_t* line, float first, float second, uint8_t readingKind);
// Hands a line to the data output: the channel carries 8-bit characters,
// the low byte of each code.
void TransmitLine(const char16_t* line);
