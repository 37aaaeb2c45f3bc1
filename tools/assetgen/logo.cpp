/*
 * Builds the logo glyphs from masks that are all as high as the font line: a dial drawn from ring,
 * stroke and polygon shapes, and words drawn with the TrueType face. CropColumns trims each mask
 * to its inked columns plus a margin, and Concat lays masks side by side. AddLogo stores the whole
 * logo under sym::kLogo, then each part under consecutive codes starting at sym::kLogoFirstPart.
 */
#include "logo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "symbols.h"

namespace assetgen {

namespace {

// Keeps the columns that hold ink, plus a margin on each side.
Mask CropColumns(const Mask& in, int margin) {
    // first starts past the last column and last before the first, so a mask with no value above
    // 0.02 leaves last < first and takes the 1-column return below.
    int first = in.width();
    int last = -1;
    for (int x = 0; x < in.width(); ++x) {
        for (int y = 0; y < in.height(); ++y) {
            if (in.at(x, y) > 0.02f) {
                first = std::min(first, x);
                last = std::max(last, x);
                break;
            }
        }
    }
    if (last < first) return Mask(1, in.height());
    // Example: ink in columns 4..9 with margin 2 gives a width of 6 + 4 = 10, and column 4 lands
    // at x = 2; nothing is written into the margin columns here.
    Mask out(last - first + 1 + 2 * margin, in.height());
    for (int y = 0; y < in.height(); ++y) {
        for (int x = first; x <= last; ++x) out.ref(x - first + margin, y) = in.at(x, y);
    }
    return out;
}

Mask Concat(const std::vector<Mask>& parts) {
    int width = 0;
    for (const Mask& p : parts) width += p.width();
    // Every part takes the height of the first; parts must not be empty, since front() is read.
    Mask out(width, parts.front().height());
    int x0 = 0;
    for (const Mask& p : parts) {
        for (int y = 0; y < p.height(); ++y) {
            for (int x = 0; x < p.width(); ++x) out.ref(x0 + x, y) = p.at(x, y);
        }
        x0 += p.width();
    }
    return out;
}

Point Polar(double cx, double cy, double r, double deg) {
    const double a = deg * std::numbers::pi / 180.0;
    return {cx + r * std::cos(a), cy + r * std::sin(a)};
}

// A gauge dial: a ring, a scale over the top, a needle well up the scale.
Mask Dial(const FontMetrics& m) {
    // The ring leaves 3 pixels above and below: a line height of 30 gives r = 12 and a width of
    // 30, centred at (15, 15).
    const double r = (m.height - 6) / 2.0;
    const int width = static_cast<int>(std::ceil(2 * r)) + 6;
    Mask mask(width, m.height);
    const double cx = width / 2.0;
    const double cy = m.height / 2.0;
    mask.Fill(Ring(cx, cy, r, r * 0.84));
    // Nine ticks every 30° from 150° to 390°; 270° gives the least y, so the scale spans 120° to
    // each side of the top. Even ticks start at 0.56 r and odd ones at 0.62 r, so every other tick
    // is longer, and all of them end at 0.72 r.
    for (int i = 0; i <= 8; ++i) {
        const double deg = 150 + i * 30;
        const double inner = (i % 2 == 0) ? 0.56 : 0.62;
        mask.Fill(Stroke({Polar(cx, cy, r * inner, deg), Polar(cx, cy, r * 0.72, deg)}, r * 0.07));
    }
    // The needle is a kite: its tip is 0.7 r out toward 300°, 30° past the top, its two sides are
    // 0.1 r off at right angles, its tail is 0.2 r behind, and a hub of radius 0.14 r covers the
    // centre.
    const double needle = 300;
    const Point tip = Polar(cx, cy, r * 0.7, needle);
    const Point left = Polar(cx, cy, r * 0.1, needle - 90);
    const Point right = Polar(cx, cy, r * 0.1, needle + 90);
    const Point tail = Polar(cx, cy, r * 0.2, needle + 180);
    mask.Fill({Polygon({tip, right, tail, left})});
    mask.Fill({Ellipse(cx, cy, r * 0.14, r * 0.14)});
    return mask;
}

Mask Word(const TrueType& face, const std::u32string& text, double size, const FontMetrics& m) {
    // The text is drawn a quarter size in from the left, in a mask one size wider than its
    // measure, which leaves room before and after it; the mask is then cropped to the ink.
    Mask mask(static_cast<int>(face.Measure(text, size) + size), m.height);
    face.Draw(mask, text, size, size * 0.25, m.baseline);
    return CropColumns(mask, 0);
}

Mask Chevron(const FontMetrics& m) {
    // A right-pointing stroke of half the cap height, with its corner 0.55 h to the right of x = 2
    // and its lower end on the baseline; the mask is 0.8 h plus 4 wide, so it holds the stroke's
    // width.
    const double h = m.capHeight * 0.5;
    Mask mask(static_cast<int>(std::ceil(h * 0.8)) + 4, m.height);
    const double top = m.baseline - h;
    mask.Fill(Stroke({{2, top}, {2 + h * 0.55, top + h / 2}, {2, top + h}}, std::max(2.0, m.stroke * 0.8)));
    return mask;
}

}  // namespace

void AddLogo(Font& font, const FontMetrics& m, const TrueType& face) {
    const double nameSize = m.pixelSize * 0.95;
    const double tagSize = m.pixelSize * 0.5;
    // gap becomes the margin on both sides of the dial and keeps it apart from the name; a pixel
    // size of 20 gives 3.
    const int gap = static_cast<int>(std::round(m.pixelSize * 0.15));
    const Mask dial = CropColumns(Dial(m), gap);
    const Mask name = CropColumns(Word(face, U"Gzm", nameSize, m), 1);
    font.Put(GlyphFromMask(sym::kLogo, Concat({dial, name})));

    // The dial part is the same cropped mask that starts the whole logo; each other part keeps 1
    // or 2 columns of margin, so neighbouring parts do not touch.
    const Mask parts[] = {
        dial,
        CropColumns(Word(face, U"G", nameSize, m), 1),
        CropColumns(Word(face, U"zm", nameSize, m), 1),
        CropColumns(Word(face, U"si", tagSize, m), 1),
        CropColumns(Word(face, U"m", tagSize, m), 1),
        CropColumns(Chevron(m), 2),
    };
    char16_t code = sym::kLogoFirstPart;
    for (const Mask& part : parts) font.Put(GlyphFromMask(code++, part));
}

}  // namespace assetgen
