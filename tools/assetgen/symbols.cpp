#include "symbols.h"

#include <algorithm>
#include <cmath>

#include "logo.h"

namespace assetgen {

namespace {

// A symbol is drawn in a square unit frame of side s pixels whose bottom
// sits just on the baseline; u runs right, v down, both 0..1 over the frame.
struct Pen {
    Mask mask;
    double ox = 0;
    double oy = 0;
    double s = 0;
    double line = 0;  // stroke width in pixels

    Point P(double u, double v) const { return {ox + u * s, oy + v * s}; }
    void Poly(std::initializer_list<std::pair<double, double>> uv) {
        std::vector<Point> pts;
        for (const auto& [u, v] : uv) pts.push_back(P(u, v));
        mask.Fill({Polygon(pts)});
    }
    void Line(std::initializer_list<std::pair<double, double>> uv, double widthFactor = 1.0) {
        std::vector<Point> pts;
        for (const auto& [u, v] : uv) pts.push_back(P(u, v));
        mask.Fill(Stroke(pts, line * widthFactor));
    }
    // A bar of the stroke width, snapped to whole rows so it stays crisp.
    void HBar(double u0, double u1, double v) {
        const double t = std::max(1.0, std::round(line));
        const double y = std::round(oy + v * s - t / 2);
        mask.Fill({Rect(ox + u0 * s, y, ox + u1 * s, y + t)});
    }
    void VBar(double u, double v0, double v1) {
        const double t = std::max(1.0, std::round(line));
        const double x = std::round(ox + u * s - t / 2);
        mask.Fill({Rect(x, oy + v0 * s, x + t, oy + v1 * s)});
    }
    void Disc(double u, double v, double r) { mask.Fill({Ellipse(ox + u * s, oy + v * s, r * s, r * s)}); }
    void Circle(double u, double v, double r) {
        mask.Fill(Ring(ox + u * s, oy + v * s, r * s + line / 2, std::max(0.0, r * s - line / 2)));
    }
};

struct Frame {
    double size;    // side of the unit frame in pixels
    double bottom;  // y of the frame's bottom
    double line;    // stroke width
};

Frame FrameFor(const FontMetrics& m, SymbolSet set) {
    Frame f;
    // Panel symbols stand alone in soft-key cells and beside values, so they
    // may rise above the capitals; text symbols stay letter-sized.
    const double scale = set == SymbolSet::Panel ? 1.3 : 1.1;
    f.size = std::min(m.capHeight * scale, m.baseline - 1.0);
    f.bottom = m.baseline + std::min(1.0, (m.height - m.baseline) / 2.0);
    f.line = std::max(1.3, m.stroke);
    return f;
}

// A canvas `units` frames wide plus a margin on each side.
Pen MakePen(const FontMetrics& m, const Frame& f, double units, int fixedWidth = 0) {
    const double margin = std::max(1.0, std::round(f.size * 0.12));
    const int width = fixedWidth > 0 ? fixedWidth : static_cast<int>(std::ceil(units * f.size + 2 * margin));
    Pen p;
    p.mask = Mask(width, m.height);
    p.s = f.size;
    p.ox = (width - units * f.size) / 2.0;
    p.oy = f.bottom - f.size;
    p.line = f.line;
    return p;
}

void Put(Font& font, char16_t code, const Pen& pen) { font.Put(GlyphFromMask(code, pen.mask)); }

// Field glyphs: fill and plus slot are blank; the dashes sit on the axis of
// the face's own minus.
void AddFieldGlyphs(Font& font, const FontMetrics& m) {
    const Mask empty(m.digitAdvance, m.height);
    font.Put(GlyphFromMask(sym::kFill, empty));
    font.Put(GlyphFromMask(sym::kPlusSlot, empty));
    auto dash = [&](double from, double to) {
        Mask mask(m.digitAdvance, m.height);
        const double t = std::max(1.0, std::round(m.stroke));
        const double y = std::round(m.baseline - m.axis - t / 2);
        mask.Fill({Rect(std::round(m.digitAdvance * from), y, std::round(m.digitAdvance * to), y + t)});
        return mask;
    };
    font.Put(GlyphFromMask(sym::kMinusSlot, dash(0.18, 0.82)));
    font.Put(GlyphFromMask(sym::kDash, dash(0.1, 0.9)));
}

void AddArrows(Font& font, const FontMetrics& m, const Frame& f) {
    Pen up = MakePen(m, f, 0.8);
    up.Poly({{0.4, 0.0}, {0.8, 0.45}, {0.0, 0.45}});
    up.VBar(0.4, 0.4, 1.0);
    Put(font, sym::kUp, up);

    Pen down = MakePen(m, f, 0.8);
    down.Poly({{0.0, 0.55}, {0.8, 0.55}, {0.4, 1.0}});
    down.VBar(0.4, 0.0, 0.6);
    Put(font, sym::kDown, down);
}

void AddLeaveAndReturn(Font& font, const FontMetrics& m, const Frame& f) {
    // Leave: an arrow pointing left out of an open box.
    Pen leave = MakePen(m, f, 1.1);
    leave.Line({{0.55, 0.08}, {1.05, 0.08}, {1.05, 0.92}, {0.55, 0.92}});
    leave.HBar(0.25, 0.8, 0.5);
    leave.Poly({{0.0, 0.5}, {0.34, 0.2}, {0.34, 0.8}});
    Put(font, sym::kLeave, leave);

    // Return the stand: a U-turn over the top, head pointing down.
    Pen ret = MakePen(m, f, 1.0);
    std::vector<Point> arc = Arc(ret.ox + 0.5 * ret.s, ret.oy + 0.55 * ret.s, 0.36 * ret.s, 0, -180);
    ret.mask.Fill(Stroke(arc, ret.line));
    const Point end = arc.back();
    const double h = 0.2 * ret.s;
    ret.mask.Fill({Polygon({{end.x - h, end.y}, {end.x + h, end.y}, {end.x, end.y + 1.4 * h}})});
    Put(font, sym::kReturnStand, ret);
}

void AddCofMarks(Font& font, const FontMetrics& m, const TrueType& face) {
    // mu with a subscript s (static) or k (kinetic), from the face itself.
    auto mark = [&](char32_t sub) {
        const double big = m.pixelSize;
        const double small = m.pixelSize * 0.62;
        const double muWidth = face.Measure(U"\u03BC", big);
        const double subWidth = face.Measure(std::u32string(1, sub), small);
        const int width = static_cast<int>(std::ceil(muWidth + subWidth)) + 1;
        Mask mask(width, m.height);
        face.Draw(mask, U"\u03BC", big, 0, m.baseline);
        const double subBase = std::min(m.baseline + m.capHeight * 0.22, m.height - 1.0);
        face.Draw(mask, std::u32string(1, sub), small, muWidth - 1, subBase);
        return mask;
    };
    font.Put(GlyphFromMask(sym::kStaticCof, mark(U's')));
    font.Put(GlyphFromMask(sym::kKineticCof, mark(U'k')));
}

void AddCharge(Font& font, const FontMetrics& m, const Frame& f) {
    Pen bolt = MakePen(m, f, 0.62);
    bolt.Poly({{0.40, 0.0}, {0.0, 0.58}, {0.27, 0.58}, {0.16, 1.0}, {0.62, 0.38}, {0.34, 0.38}, {0.52, 0.0}});
    Put(font, sym::kStaticCof, bolt);
}

void AddTransmit(Font& font, const FontMetrics& m, const Frame& f) {
    // An arrow on its way out, with speed lines over and under it.
    Pen tx = MakePen(m, f, 1.4);
    tx.HBar(0.0, 0.5, 0.16);
    tx.HBar(0.0, 0.5, 0.84);
    tx.HBar(0.2, 1.05, 0.5);
    tx.Poly({{1.4, 0.5}, {0.98, 0.14}, {0.98, 0.86}});
    Put(font, sym::kTransmit, tx);
}

void AddStatistics(Font& font, const FontMetrics& m, const Frame& f) {
    // Deviation: a sigma, ring with a tail to the right.
    Pen dev = MakePen(m, f, 0.95);
    dev.Circle(0.38, 0.64, 0.3);
    dev.HBar(0.38, 0.95, 0.34);
    Put(font, sym::kDeviation, dev);

    // Mean: x with a bar over it.
    Pen mean = MakePen(m, f, 0.8);
    mean.Line({{0.08, 0.4}, {0.72, 1.0}});
    mean.Line({{0.72, 0.4}, {0.08, 1.0}});
    mean.HBar(0.0, 0.8, 0.12);
    Put(font, sym::kMean, mean);

    // Range: a double arrow between two bars.
    Pen range = MakePen(m, f, 0.8);
    range.HBar(0.0, 0.8, 0.03);
    range.HBar(0.0, 0.8, 0.97);
    range.Poly({{0.4, 0.12}, {0.72, 0.4}, {0.08, 0.4}});
    range.Poly({{0.08, 0.6}, {0.72, 0.6}, {0.4, 0.88}});
    range.VBar(0.4, 0.35, 0.65);
    Put(font, sym::kRange, range);

    // Minimum: an arrow down onto a bar; maximum: up against a bar.
    Pen min = MakePen(m, f, 0.8);
    min.HBar(0.0, 0.8, 0.97);
    min.Poly({{0.04, 0.42}, {0.76, 0.42}, {0.4, 0.84}});
    min.VBar(0.4, 0.0, 0.46);
    Put(font, sym::kMinimum, min);

    Pen max = MakePen(m, f, 0.8);
    max.HBar(0.0, 0.8, 0.03);
    max.Poly({{0.4, 0.16}, {0.76, 0.58}, {0.04, 0.58}});
    max.VBar(0.4, 0.54, 1.0);
    Put(font, sym::kMaximum, max);

    // The statistics key: a capital sigma.
    Pen sigma = MakePen(m, f, 0.85);
    sigma.Line({{0.82, 0.1}, {0.06, 0.1}, {0.5, 0.5}, {0.06, 0.9}, {0.82, 0.9}});
    Put(font, sym::kStatistics, sigma);
}

void AddTestSymbols(Font& font, const FontMetrics& m, const Frame& f) {
    // Break drop: the force rises, then falls away.
    Pen drop = MakePen(m, f, 1.05);
    drop.Line({{0.0, 0.95}, {0.62, 0.08}, {0.62, 0.62}});
    drop.Poly({{0.42, 0.58}, {0.82, 0.58}, {0.62, 1.0}});
    Put(font, sym::kBreakDrop, drop);

    // Target: rings and cross hairs.
    Pen target = MakePen(m, f, 1.0);
    target.Circle(0.5, 0.5, 0.36);
    target.Disc(0.5, 0.5, 0.11);
    target.HBar(0.0, 0.2, 0.5);
    target.HBar(0.8, 1.0, 0.5);
    target.VBar(0.5, 0.0, 0.2);
    target.VBar(0.5, 0.8, 1.0);
    Put(font, sym::kTarget, target);

    // Stop and start, as on any player.
    Pen stop = MakePen(m, f, 0.9);
    stop.mask.Fill({RoundRect(stop.P(0.02, 0.08).x, stop.P(0.02, 0.08).y, stop.P(0.88, 0.94).x,
                              stop.P(0.88, 0.94).y, 0.08 * stop.s)});
    Put(font, sym::kStop, stop);

    Pen start = MakePen(m, f, 0.95);
    start.Poly({{0.05, 0.0}, {0.95, 0.5}, {0.05, 1.0}});
    Put(font, sym::kStart, start);
}

void AddClock(Font& font, const FontMetrics& m, const Frame& f) {
    // Takes the place of a sign in time fields, so it keeps the digit advance.
    Frame small = f;
    small.size = std::min(f.size, m.digitAdvance - 2.0);
    Pen clock = MakePen(m, small, 1.0, m.digitAdvance);
    clock.line = std::max(1.2, f.line * 0.8);
    clock.Circle(0.5, 0.5, 0.44);
    clock.Line({{0.5, 0.5}, {0.5, 0.2}}, 0.9);
    clock.Line({{0.5, 0.5}, {0.74, 0.5}}, 0.9);
    Put(font, sym::kClock, clock);
}

}  // namespace

void AddSymbols(Font& font, const FontMetrics& m, SymbolSet set, const TrueType& face) {
    AddFieldGlyphs(font, m);
    if (set == SymbolSet::Value) {
        AddLogo(font, m, face);
        return;
    }
    const Frame frame = FrameFor(m, set);
    AddArrows(font, m, frame);
    AddLeaveAndReturn(font, m, frame);
    AddCofMarks(font, m, face);
    // Glyph 6 of the panel font is the charge mark beside the battery.
    if (set == SymbolSet::Panel) AddCharge(font, m, frame);
    AddTransmit(font, m, frame);
    AddStatistics(font, m, frame);
    AddTestSymbols(font, m, frame);
    AddClock(font, m, frame);
}

}  // namespace assetgen
