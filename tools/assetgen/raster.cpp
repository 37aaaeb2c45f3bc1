/*
 * Rasterises paths, which are lists of closed contours, into float coverage masks using the
 * non-zero winding rule. Coverage turns the contours into downward edges that carry a winding
 * sign, samples each pixel row on kSubRows sub-scanlines and adds the exact horizontal overlap of
 * every filled span. Fill, Cut and Add combine coverage into a mask, Blur softens it and Shifted
 * moves it. The shape builders return contours with positive signed area through Oriented, so
 * overlapping shapes join, while a reversed contour, as in Ring, cancels them and leaves a hole.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {

namespace {

// Sub-scanlines per pixel row: vertical anti-aliasing steps (horizontal
// coverage is exact).
constexpr int kSubRows = 16;

// Always stored with y0 < y1; winding is +1 when the contour runs toward larger y along this edge
// and -1 when the edge was flipped.
struct Edge {
    double x0, y0, x1, y1;
    int winding;
};

std::vector<Edge> EdgesOf(const Path& path) {
    std::vector<Edge> edges;
    for (const Contour& c : path) {
        const size_t n = c.size();
        // A contour of fewer than 3 points encloses nothing, and a horizontal edge never meets a
        // sub-scanline, so both are left out.
        if (n < 3) continue;
        for (size_t i = 0; i < n; ++i) {
            const Point& a = c[i];
            const Point& b = c[(i + 1) % n];
            if (a.y == b.y) continue;
            if (a.y < b.y) {
                edges.push_back({a.x, a.y, b.x, b.y, 1});
            } else {
                edges.push_back({b.x, b.y, a.x, a.y, -1});
            }
        }
    }
    return edges;
}

// Shoelace sum: the rectangle (0,0), (2,0), (2,1), (0,1) gives (0 + 2 + 2 + 0) / 2 = 2, a positive
// area, so Oriented keeps that order.
double SignedArea(const Contour& c) {
    double area = 0.0;
    for (size_t i = 0; i < c.size(); ++i) {
        const Point& a = c[i];
        const Point& b = c[(i + 1) % c.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2.0;
}

// Box blur of one line, radius r, into out.
void BoxLine(const float* in, float* out, int n, int stride, int r) {
    // With r = 1 each output is the mean of 3 inputs, and an index outside the line repeats the
    // end value: out[0] = (in[0] + in[0] + in[1]) / 3. The running sum adds the value that enters
    // the window and drops the one that leaves it, so the cost does not grow with r; stride lets
    // the same code walk a row (1) or a column (the width).
    if (r <= 0) {
        for (int i = 0; i < n; ++i) out[i * stride] = in[i * stride];
        return;
    }
    double sum = 0.0;
    const double norm = 1.0 / (2 * r + 1);
    auto value = [&](int i) { return in[std::clamp(i, 0, n - 1) * stride]; };
    for (int i = -r; i <= r; ++i) sum += value(i);
    for (int i = 0; i < n; ++i) {
        out[i * stride] = static_cast<float>(sum * norm);
        sum += value(i + r + 1) - value(i - r);
    }
}

}  // namespace

Mask Mask::Coverage(const Path& path) const {
    Mask out(width_, height_);
    const std::vector<Edge> edges = EdgesOf(path);
    if (edges.empty()) return out;
    double top = edges[0].y0;
    double bottom = edges[0].y1;
    for (const Edge& e : edges) {
        top = std::min(top, e.y0);
        bottom = std::max(bottom, e.y1);
    }
    // Only rows that the edges reach are scanned, clamped to the mask.
    const int rowFirst = std::max(0, static_cast<int>(std::floor(top)));
    const int rowLast = std::min(height_ - 1, static_cast<int>(std::ceil(bottom)));
    std::vector<std::pair<double, int>> crossings;
    std::vector<double> row(static_cast<size_t>(width_) + 1);
    for (int y = rowFirst; y <= rowLast; ++y) {
        std::fill(row.begin(), row.end(), 0.0);
        bool any = false;
        for (int sub = 0; sub < kSubRows; ++sub) {
            // Samples are taken at sub-row centres; the half-open test below makes a vertex shared
            // by two edges count once.
            const double sy = y + (sub + 0.5) / kSubRows;
            crossings.clear();
            for (const Edge& e : edges) {
                if (sy < e.y0 || sy >= e.y1) continue;
                const double t = (sy - e.y0) / (e.y1 - e.y0);
                crossings.emplace_back(e.x0 + t * (e.x1 - e.x0), e.winding);
            }
            if (crossings.size() < 2) continue;
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            // With crossings sorted by x, the running winding decides whether the span up to the
            // next crossing is inside: any non-zero sum fills it, so contours of the same
            // orientation merge and an opposite one cuts a hole.
            for (size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].second;
                if (winding == 0) continue;
                const double xa = std::max(0.0, crossings[i].first);
                const double xb = std::min(static_cast<double>(width_), crossings[i + 1].first);
                if (xb <= xa) continue;
                any = true;
                const int pa = static_cast<int>(std::floor(xa));
                const int pb = std::min(width_ - 1, static_cast<int>(std::floor(xb)));
                // Each sub-row adds at most 1/kSubRows to a pixel: a span from x = 1.25 to 3.5
                // adds 0.75, 1 and 0.5 sixteenths to pixels 1, 2 and 3.
                for (int px = pa; px <= pb; ++px) {
                    const double overlap = std::min(xb, px + 1.0) - std::max(xa, static_cast<double>(px));
                    if (overlap > 0) row[px] += overlap / kSubRows;
                }
            }
        }
        // Rows that no span reached keep the values of the fresh mask; the clamp keeps rounding
        // from pushing a value above 1.
        if (!any) continue;
        for (int x = 0; x < width_; ++x) out.ref(x, y) = static_cast<float>(std::min(1.0, row[x]));
    }
    return out;
}

void Mask::Fill(const Path& path, double opacity) { Add(Coverage(path), opacity); }

// Full coverage clears a pixel and half coverage halves it; Coverage returns a mask of this mask's
// size, so the indices match.
void Mask::Cut(const Path& path) {
    const Mask c = Coverage(path);
    for (size_t i = 0; i < a_.size(); ++i) a_[i] *= 1.0f - c.a_[i];
}

// Only the area where both masks overlap is touched, and sums stop at 1.
void Mask::Add(const Mask& other, double opacity) {
    for (int y = 0; y < std::min(height_, other.height_); ++y) {
        for (int x = 0; x < std::min(width_, other.width_); ++x) {
            float& v = ref(x, y);
            v = std::min(1.0f, v + static_cast<float>(other.at(x, y) * opacity));
        }
    }
}

void Mask::Blur(double radius) {
    if (radius <= 0 || a_.empty()) return;
    // Three box passes approximate a Gaussian of this standard deviation.
    const int r = std::max(1, static_cast<int>(std::lround(radius * 0.8)));
    std::vector<float> tmp(a_.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height_; ++y) {
            BoxLine(&a_[static_cast<size_t>(y) * width_], &tmp[static_cast<size_t>(y) * width_], width_, 1, r);
        }
        for (int x = 0; x < width_; ++x) BoxLine(&tmp[x], &a_[x], height_, width_, r);
    }
}

Mask Mask::Shifted(int dx, int dy) const {
    Mask out(width_, height_);
    for (int y = 0; y < height_; ++y) {
        // Content moves by (dx, dy): the output pixel (x, y) takes the source pixel at (x - dx, y
        // - dy).
        for (int x = 0; x < width_; ++x) out.ref(x, y) = at(x - dx, y - dy);
    }
    return out;
}

Contour Oriented(Contour c) {
    if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
    return c;
}

Contour Reversed(Contour c) {
    std::reverse(c.begin(), c.end());
    return c;
}

Contour Rect(double x0, double y0, double x1, double y1) {
    return Oriented({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

std::vector<Point> Arc(double cx, double cy, double r, double fromDeg, double toDeg) {
    const double span = std::abs(toDeg - fromDeg);
    // The number of steps grows with span and radius, and is at least 2: r = 10 over 90° gives
    // ceil(0.25 × 40) = 10 steps and 11 points, both ends included.
    const int steps = std::max(2, static_cast<int>(std::ceil(span / 360.0 * std::max(16.0, r * 4.0))));
    std::vector<Point> pts;
    pts.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const double a = (fromDeg + (toDeg - fromDeg) * i / steps) * std::numbers::pi / 180.0;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

Contour RoundRect(double x0, double y0, double x1, double y1, double radius) {
    // The radius is capped at half the shorter side, and zero or less falls back to a plain
    // rectangle. Each corner is a 90° arc, taken in turn starting at the x1, y0 corner, and
    // straight edges join one arc's end to the next arc's start.
    radius = std::min({radius, (x1 - x0) / 2, (y1 - y0) / 2});
    if (radius <= 0) return Rect(x0, y0, x1, y1);
    Contour c;
    auto corner = [&](double cx, double cy, double from) {
        const auto pts = Arc(cx, cy, radius, from, from + 90);
        c.insert(c.end(), pts.begin(), pts.end());
    };
    corner(x1 - radius, y0 + radius, -90);
    corner(x1 - radius, y1 - radius, 0);
    corner(x0 + radius, y1 - radius, 90);
    corner(x0 + radius, y0 + radius, 180);
    return Oriented(c);
}

Contour Ellipse(double cx, double cy, double rx, double ry) {
    // At least 24 points, or 4 per unit of the larger radius; the last point joins back to the
    // first through the wrap-around in EdgesOf.
    const int steps = std::max(24, static_cast<int>(std::max(rx, ry) * 4));
    Contour c;
    for (int i = 0; i < steps; ++i) {
        const double a = 2 * std::numbers::pi * i / steps;
        c.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return Oriented(c);
}

Contour Polygon(std::vector<Point> points) { return Oriented(std::move(points)); }

Path Ring(double cx, double cy, double outer, double inner) {
    // The inner circle is reversed after it is oriented, so inside it the two windings cancel to 0
    // and only the band between the radii is filled.
    return {Ellipse(cx, cy, outer, outer), Reversed(Ellipse(cx, cy, inner, inner))};
}

// Each segment becomes a rectangle reaching h = width / 2 to each side along the unit normal (-dy,
// dx), and a disc of radius h at every point rounds the ends and joins. Every piece is positively
// oriented, so overlaps simply join under the winding rule; closed adds the segment from the last
// point back to the first, and zero-length segments are skipped.
Path Stroke(const std::vector<Point>& points, double width, bool closed) {
    Path path;
    const double h = width / 2.0;
    const size_t n = points.size();
    const size_t segments = closed ? n : (n == 0 ? 0 : n - 1);
    for (size_t i = 0; i < segments; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        if (len == 0) continue;
        const double nx = -dy / len * h;
        const double ny = dx / len * h;
        path.push_back(Polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}));
    }
    for (const Point& p : points) path.push_back(Ellipse(p.x, p.y, h, h));
    return path;
}

}  // namespace assetgen
