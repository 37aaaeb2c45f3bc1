// The picture of the gauge front, drawn from a small drawing source.
//
// One command a line (a line starting with '#' is a comment):
//   size W H
//   fill   SHAPE [paint=P] [alpha=A]
//   stroke SHAPE width=W [paint=P] [alpha=A]
//   shadow SHAPE blur=R [dx=X] [dy=Y] [paint=P] [alpha=A]
//   text   "TEXT" x=X y=BASELINE size=S [face=regular|bold] [anchor=left|centre|right]
//          [spacing=PX] [paint=P] [alpha=A]
// Shapes: rect X0 Y0 X1 Y1 | rrect X0 Y0 X1 Y1 R | ellipse CX CY RX RY |
//         poly X,Y X,Y ... | line X,Y X,Y ... (stroke only)
// Paints: #rrggbb | linear(X0,Y0,X1,Y1,#c0,#c1,...) | radial(CX,CY,R,#c0,#c1,...)
// (colour stops evenly spaced). Everything is anti-aliased.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width x height x 3
    uint32_t Pixel(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
    }
};

// Throws std::runtime_error with the source line of the first fault.
RgbImage DrawFace(const std::string& sourcePath, const std::string& regularFace, const std::string& boldFace);

}  // namespace assetgen
