/*
 * Reads a drawing source line by line and paints it onto a floating-point RGB canvas, then returns
 * 8-bit pixels. Each non-blank, non-comment line is split into words and then into a Command of an
 * op, positional words and key=value options. The first command must be size, which makes the
 * canvas; a later size line replaces it with a new blank one. Shapes become a Path filled into a
 * coverage Mask (blurred and shifted for shadows), and Composite blends a Paint into the canvas
 * through that mask. Any fault throws with the file and line number.
 */
#include "face.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "raster.h"
#include "text_source.h"
#include "truetype.h"

namespace assetgen {

namespace {

// Channels are doubles on the 0..255 scale, as ParseColour produces them.
struct Colour {
    double r = 0, g = 0, b = 0;
};

struct Paint {
    enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
    std::vector<double> geometry;  // linear: x0 y0 x1 y1; radial: cx cy r
    std::vector<Colour> stops{Colour{}};

    // t is the position along the gradient: for linear, the projection of the point onto the
    // vector from (x0,y0) to (x1,y1) divided by its squared length, so 0 at the start and 1 at the
    // end; for radial, the distance from the centre over r. With three stops, t 0.75 scales to
    // 1.5, giving i 1 and f 0.5, halfway between stops 1 and 2.
    Colour At(double x, double y) const {
        // stops.front() needs at least one stop; a default Paint holds one black stop.
        if (kind == Kind::Solid || stops.size() == 1) return stops.front();
        double t = 0;
        if (kind == Kind::Linear) {
            const double dx = geometry[2] - geometry[0];
            const double dy = geometry[3] - geometry[1];
            const double len2 = dx * dx + dy * dy;
            // A zero-length gradient line gives t 0 everywhere, so only the first colour is used.
            t = len2 > 0 ? ((x - geometry[0]) * dx + (y - geometry[1]) * dy) / len2 : 0;
        } else {
            t = geometry[2] > 0 ? std::hypot(x - geometry[0], y - geometry[1]) / geometry[2] : 0;
        }
        t = std::clamp(t, 0.0, 1.0) * static_cast<double>(stops.size() - 1);
        // i is capped at size - 2 so that t at 1 still has a pair: with three stops, t 2.0 gives i
        // 1 and f 1, the last colour.
        const size_t i = std::min(static_cast<size_t>(t), stops.size() - 2);
        const double f = t - static_cast<double>(i);
        const Colour& a = stops[i];
        const Colour& b = stops[i + 1];
        return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
    }
};

class Canvas {
public:
    // Three doubles per pixel in row-major order, starting black.
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 3, 0.0) {}
    int width() const { return w_; }
    int height() const { return h_; }

    void Composite(const Mask& mask, const Paint& paint, double alpha) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                // The mask coverage scales the command's alpha; each channel moves toward the
                // paint by that fraction, so p 200, c 0 and a 0.25 give 150.
                const double a = mask.at(x, y) * alpha;
                if (a <= 0) continue;
                // The paint is sampled at the pixel's centre.
                const Colour c = paint.At(x + 0.5, y + 0.5);
                double* p = &px_[(static_cast<size_t>(y) * w_ + x) * 3];
                p[0] += (c.r - p[0]) * a;
                p[1] += (c.g - p[1]) * a;
                p[2] += (c.b - p[2]) * a;
            }
        }
    }

    RgbImage Image() const {
        RgbImage img;
        img.width = w_;
        img.height = h_;
        img.rgb.resize(px_.size());
        for (size_t i = 0; i < px_.size(); ++i) {
            // Rounded to the nearest integer and clamped to 0..255 only here, so the blending
            // above works at full precision.
            img.rgb[i] = static_cast<uint8_t>(std::clamp(std::lround(px_[i]), 0L, 255L));
        }
        return img;
    }

private:
    int w_, h_;
    std::vector<double> px_;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

double Number(const std::string& s, const std::string& where) {
    try {
        size_t used = 0;
        // Comparing used with the length rejects trailing text such as "12px"; the runtime_error
        // thrown by Fail is not caught by the handlers below and passes straight out.
        const double v = std::stod(s, &used);
        if (used != s.size()) Fail(where, "not a number: " + s);
        return v;
    } catch (const std::invalid_argument&) {
        Fail(where, "not a number: " + s);
    } catch (const std::out_of_range&) {
        Fail(where, "number out of range: " + s);
    }
}

Colour ParseColour(const std::string& s, const std::string& where) {
    // Exactly '#' and six hex digits; "#ff8000" gives 255, 128, 0.
    const bool hex = s.size() == 7 && s[0] == '#' &&
                     std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex) Fail(where, "colour must be #rrggbb: " + s);
    const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
    return {static_cast<double>((v >> 16) & 0xFF), static_cast<double>((v >> 8) & 0xFF),
            static_cast<double>(v & 0xFF)};
}

std::vector<std::string> SplitComma(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ',')) out.push_back(item);
    return out;
}

Paint ParsePaint(const std::string& s, const std::string& where) {
    Paint p;
    // rfind from position 0 is a starts-with test: a leading '#' means a plain colour.
    if (s.rfind('#', 0) == 0) {
        p.stops = {ParseColour(s, where)};
        return p;
    }
    const size_t open = s.find('(');
    if (open == std::string::npos || s.back() != ')') Fail(where, "bad paint: " + s);
    const std::string kind = s.substr(0, open);
    // The kind's name and both brackets are stripped: "radial(10,20,5,#ffffff,#000000)" gives kind
    // radial and five arguments.
    const std::vector<std::string> args = SplitComma(s.substr(open + 1, s.size() - open - 2));
    size_t geometry = 0;
    if (kind == "linear") {
        p.kind = Paint::Kind::Linear;
        geometry = 4;
    } else if (kind == "radial") {
        p.kind = Paint::Kind::Radial;
        geometry = 3;
    } else {
        Fail(where, "unknown paint " + kind);
    }
    // The geometry numbers come first, then at least two colour stops, so linear needs six or more
    // arguments.
    if (args.size() < geometry + 2) Fail(where, "a gradient needs its geometry and two colours");
    for (size_t i = 0; i < geometry; ++i) p.geometry.push_back(Number(args[i], where));
    p.stops.clear();
    for (size_t i = geometry; i < args.size(); ++i) p.stops.push_back(ParseColour(args[i], where));
    return p;
}

// Splits a line into words; a double-quoted word keeps its blanks.
std::vector<std::string> Words(const std::string& line, const std::string& where) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        // A quote counts only at the start of a word; the word keeps its quotes, and text right
        // after the closing quote starts a new word.
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) Fail(where, "unclosed quote");
            out.push_back(line.substr(i, end - i + 1));
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        out.push_back(line.substr(i, end - i));
        i = end;
    }
    return out;
}

struct Command {
    std::string op;
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    std::string where;

    double Option(const std::string& key, double fallback) const {
        const auto it = options.find(key);
        // Numbers are parsed only when read, so a bad value fails only for options the command
        // uses; unknown options are ignored.
        return it == options.end() ? fallback : Number(it->second, where);
    }
    std::string Text(const std::string& key, const std::string& fallback) const {
        const auto it = options.find(key);
        return it == options.end() ? fallback : it->second;
    }
};

std::vector<Point> PointList(const std::vector<std::string>& words, size_t from, const std::string& where) {
    std::vector<Point> pts;
    for (size_t i = from; i < words.size(); ++i) {
        const std::vector<std::string> xy = SplitComma(words[i]);
        // Every word from `from` on must be exactly one X,Y pair.
        if (xy.size() != 2) Fail(where, "expected X,Y: " + words[i]);
        pts.push_back({Number(xy[0], where), Number(xy[1], where)});
    }
    if (pts.size() < 2) Fail(where, "a point list needs at least two points");
    return pts;
}

// The outline of the command's shape; for strokes the line itself.
Path ShapeOf(const Command& c, bool stroke) {
    const auto& p = c.positional;
    if (p.empty()) Fail(c.where, "missing shape");
    auto need = [&](size_t n) {
        // p[0] is the shape name, so rect needs exactly five words.
        if (p.size() != n + 1) Fail(c.where, p[0] + " takes " + std::to_string(n) + " numbers");
    };
    auto num = [&](size_t i) { return Number(p[i], c.where); };
    Contour outline;
    bool closed = true;
    if (p[0] == "rect") {
        need(4);
        outline = Rect(num(1), num(2), num(3), num(4));
    } else if (p[0] == "rrect") {
        need(5);
        outline = RoundRect(num(1), num(2), num(3), num(4), num(5));
    } else if (p[0] == "ellipse") {
        need(4);
        outline = Ellipse(num(1), num(2), num(3), num(4));
    } else if (p[0] == "poly") {
        outline = Polygon(PointList(p, 1, c.where));
    } else if (p[0] == "line") {
        if (!stroke) Fail(c.where, "a line can only be stroked");
        outline = PointList(p, 1, c.where);
        closed = false;
    } else {
        Fail(c.where, "unknown shape " + p[0]);
    }
    // A fill is the closed outline alone; a stroke needs width above 0 and is open only for line.
    if (!stroke) return {outline};
    const double width = c.Option("width", 0);
    if (width <= 0) Fail(c.where, "stroke needs width=");
    return Stroke(outline, width, closed);
}

void DrawText(Canvas& canvas, const Command& c, const TrueType& regular, const TrueType& bold) {
    // A word starting with a quote always ends with one after Words, so at least two characters
    // remain for the text.
    if (c.positional.empty() || c.positional[0].size() < 2 || c.positional[0].front() != '"') {
        Fail(c.where, "text needs a quoted text");
    }
    const std::u16string text16 = Utf8ToUtf16(c.positional[0].substr(1, c.positional[0].size() - 2));
    // Each UTF-16 unit is widened to one char32_t, and each is then measured and drawn on its own.
    const std::u32string text(text16.begin(), text16.end());
    const TrueType& face = c.Text("face", "regular") == "bold" ? bold : regular;
    const double size = c.Option("size", 20);
    const double spacing = c.Option("spacing", 0);
    double width = 0;
    for (char32_t ch : text) width += face.Measure(std::u32string(1, ch), size) + spacing;
    // Spacing falls only between characters: three advances of 10 with spacing 2 give 3 × 12 - 2 =
    // 34.
    width -= spacing;
    const std::string anchor = c.Text("anchor", "left");
    double x = c.Option("x", 0);
    // With anchor centre, x 100 and width 34, the text starts at 83.
    if (anchor == "centre") x -= width / 2;
    if (anchor == "right") x -= width;
    Mask mask(canvas.width(), canvas.height());
    // The pen moves by each character's returned advance plus spacing; y is the baseline.
    for (char32_t ch : text) x += face.Draw(mask, std::u32string(1, ch), size, x, c.Option("y", 0)) + spacing;
    canvas.Composite(mask, ParsePaint(c.Text("paint", "#000000"), c.where), c.Option("alpha", 1.0));
}

Command ParseCommand(const std::vector<std::string>& words, const std::string& where) {
    Command c;
    c.where = where;
    c.op = words[0];
    for (size_t i = 1; i < words.size(); ++i) {
        const size_t eq = words[i].find('=');
        // A word with '=' that does not start with a quote is an option split at its first '='; a
        // repeated key keeps the last value.
        if (eq != std::string::npos && words[i][0] != '"') {
            c.options[words[i].substr(0, eq)] = words[i].substr(eq + 1);
        } else {
            c.positional.push_back(words[i]);
        }
    }
    return c;
}

}  // namespace

RgbImage DrawFace(const std::string& sourcePath, const std::string& regularFace, const std::string& boldFace) {
    std::ifstream in(sourcePath);
    if (!in) throw std::runtime_error("cannot open " + sourcePath);
    const TrueType regular(regularFace);
    const TrueType bold(boldFace);
    std::unique_ptr<Canvas> canvas;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = sourcePath + ":" + std::to_string(number);
        const size_t first = line.find_first_not_of(" \t");
        // Only a '#' as the first non-blank character starts a comment, so a colour such as
        // paint=#ff0000 inside a command is unaffected.
        if (first == std::string::npos || line[first] == '#') continue;
        const std::vector<std::string> words = Words(line, where);
        if (words.empty()) continue;
        const Command c = ParseCommand(words, where);
        if (c.op == "size") {
            if (c.positional.size() != 2) Fail(where, "size W H");
            canvas = std::make_unique<Canvas>(static_cast<int>(Number(c.positional[0], where)),
                                              static_cast<int>(Number(c.positional[1], where)));
            continue;
        }
        if (!canvas) Fail(where, "the first command must be size");
        // Parsed for every drawing op before dispatch, so a bad paint fails here even for text,
        // which parses it again in DrawText.
        const Paint paint = ParsePaint(c.Text("paint", "#000000"), where);
        const double alpha = c.Option("alpha", 1.0);
        if (c.op == "fill" || c.op == "stroke") {
            Mask mask(canvas->width(), canvas->height());
            mask.Fill(ShapeOf(c, c.op == "stroke"));
            canvas->Composite(mask, paint, alpha);
        } else if (c.op == "shadow") {
            Mask mask(canvas->width(), canvas->height());
            mask.Fill(ShapeOf(c, false));
            // The shadow's mask is always the filled shape, blurred by blur (default 8) and
            // shifted by dx and dy truncated to whole pixels.
            mask.Blur(c.Option("blur", 8));
            canvas->Composite(mask.Shifted(static_cast<int>(c.Option("dx", 0)), static_cast<int>(c.Option("dy", 0))),
                              paint, alpha);
        } else if (c.op == "text") {
            DrawText(*canvas, c, regular, bold);
        } else {
            Fail(where, "unknown command " + c.op);
        }
    }
    // A source with only blank or comment lines has no canvas and fails here.
    if (!canvas) throw std::runtime_error(sourcePath + ": no size command");
    return canvas->Image();
}

}  // namespace assetgen
