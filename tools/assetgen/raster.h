// Anti-aliased coverage masks from outlines: the one rasteriser behind the
// symbol glyphs, the logo and the face picture.
#pragma once

#include <cstddef>
#include <vector>

namespace assetgen {

struct Point {
    double x;
    double y;
};
using Contour = std::vector<Point>;
// Contours are filled with the non-zero winding rule, so a contour running
// the other way round cuts a hole.
using Path = std::vector<Contour>;

// Coverage 0..1 per pixel.
class Mask {
public:
    Mask() = default;
    Mask(int width, int height) : width_(width), height_(height), a_(static_cast<size_t>(width) * height, 0.0f) {}

    int width() const { return width_; }
    int height() const { return height_; }
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0.0f;
        return a_[static_cast<size_t>(y) * width_ + x];
    }
    float& ref(int x, int y) { return a_[static_cast<size_t>(y) * width_ + x]; }

    // Adds (clamped to 1) or removes the path's coverage.
    void Fill(const Path& path, double opacity = 1.0);
    void Cut(const Path& path);
    // Coverage of the path alone, as its own mask of this size.
    Mask Coverage(const Path& path) const;
    void Add(const Mask& other, double opacity = 1.0);
    // Gaussian-like blur (three box passes).
    void Blur(double radius);
    // Moves the content by whole pixels.
    Mask Shifted(int dx, int dy) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<float> a_;
};

// Shape builders. Every closed shape comes out with the same orientation, so
// shapes of one path unite; Reversed() turns one into a hole.
Contour Rect(double x0, double y0, double x1, double y1);
Contour RoundRect(double x0, double y0, double x1, double y1, double radius);
Contour Ellipse(double cx, double cy, double rx, double ry);
Contour Polygon(std::vector<Point> points);
Contour Reversed(Contour c);
// A ring between two radii.
Path Ring(double cx, double cy, double outer, double inner);
// A stroked polyline with round joins and caps.
Path Stroke(const std::vector<Point>& points, double width, bool closed = false);
// Points along a circular arc, angles in degrees, 0 = right, 90 = down.
std::vector<Point> Arc(double cx, double cy, double r, double fromDeg, double toDeg);

// Gives a contour the orientation of the shape builders.
Contour Oriented(Contour c);

}  // namespace assetgen
