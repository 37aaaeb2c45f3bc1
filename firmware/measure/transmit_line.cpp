/*
 * Builds the text line sent for one gauge reading and hands it to the data output.
 * BuildTransmitLine formats the value by its kind. It then appends, through LineWriter, an
 * optional three-character unit column and optional tolerance limits with a verdict, and ends the
 * line with carriage return and line feed. BuildReadingLine joins two such lines for paired
 * readings through JoinLine. Flags in g_runtime.settings decide which columns appear and which way
 * force signs point, and TransmitLine narrows the finished 16-bit line to bytes.
 */
#include "firmware/measure/transmit_line.h"

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/measure/number_format.h"
#include "firmware/measure/units.h"
#include "firmware/runtime/menu_ids.h"
#include "firmware/runtime/device_services.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"

namespace {

// Width of each value and limit field; a text longer than this is still sent whole.
constexpr int kValueWidth = 7;
// When xmit_comp holds this choice, compression is shown positive and force signs are flipped.
constexpr int32_t kCompressionPositive = kChoiceOff;

struct LineParts {
    const char16_t* unit = nullptr;
    float low = 0.0f;
    float high = 0.0f;
    bool hasLimits = false;
};

// Compression shown positive flips the sign of force texts; COF texts never
// carry one.
void ApplySignRule(char16_t* text, int kind) {
    // Position 0 holds the sign, as PadField leaves it; a '-' becomes blank and anything else
    // becomes '-', so "-  12.5" turns into "   12.5" and back.
    if (kind == kTransmitForce && g_runtime.settings.xmit_comp == kCompressionPositive) {
        text[0] = text[0] == u'-' ? u' ' : u'-';
    } else if (kind == kTransmitStaticCof || kind == kTransmitKineticCof) {
        text[0] = u' ';
    }
}

// Appends codes to the caller's line and tracks its length; Put drops codes once 77 are stored, so
// End's carriage return, line feed and 0 land at most at index 79, inside kTransmitLineCapacity.
class LineWriter {
public:
    explicit LineWriter(char16_t* line) : line_(line) {}
    void Put(char16_t c) {
        // Two places stay free for carriage return and line feed.
        if (length_ < kTransmitLineCapacity - 3) line_[length_++] = c;
    }
    void Put(const char16_t* text) {
        for (int i = 0; text[i] != 0; ++i) Put(text[i]);
    }
    int End() {
        line_[length_++] = u'\r';
        line_[length_++] = u'\n';
        line_[length_] = 0;
        return length_;
    }

private:
    char16_t* line_;
    int length_ = 0;
};

}  // namespace

int BuildTransmitLine(char16_t* line, float v, int kind) {
    char16_t value[kNumberTextCapacity];
    LineParts parts;
    const SettingsRecord& s = g_runtime.settings;
    switch (kind) {
        case kTransmitForce:
            FormatForce(v, value, kValueWidth, kAlignRight, false);
            parts = {UnitName(g_measure.g_unit), s.load_tolerance_low, s.load_tolerance_high, true};
            break;
        case kTransmitDistance:
            FormatDistance(v, value, kValueWidth, kAlignRight, false);
            parts = {s.metric_units ? u"mm" : u"in", s.dist_tolerance_low, s.dist_tolerance_high, true};
            break;
        case kTransmitStaticCof:
            FormatNumber(v, value, kValueWidth, 0.001f, kAlignRight, false);
            parts = {u"cFs", s.load_tolerance_low, s.load_tolerance_high, true};
            break;
        case kTransmitKineticCof:
            FormatNumber(v, value, kValueWidth, 0.001f, kAlignRight, false);
            parts = {u"cFk", s.dist_tolerance_low, s.dist_tolerance_high, true};
            break;
        // An unknown kind gives seven blanks and leaves parts empty, so its line has blanks for a
        // unit and never carries limits.
        default:
            for (int i = 0; i < kValueWidth; ++i) value[i] = u' ';
            value[kValueWidth] = 0;
            break;
    }
    ApplySignRule(value, kind);

    // Each part follows the one before it, so a value text longer than its
    // width is sent whole instead of being overwritten by the next part.
    LineWriter out(line);
    out.Put(value);
    if (s.xmit_units) {
        out.Put(u'\t');
        const char16_t* unit = parts.unit != nullptr ? parts.unit : u"";
        bool ended = false;
        // The unit column is always exactly three characters: "N" is sent as "N  ", and a longer
        // name is cut after three.
        for (int i = 0; i < 3; ++i) {
            ended = ended || unit[i] == 0;
            out.Put(ended ? u' ' : unit[i]);
        }
    }
    // Limits appear only when transmitting them and tolerance checking are both on.
    if (s.xmit_tolerance && s.tolerance_enabled && parts.hasLimits) {
        char16_t limit[kNumberTextCapacity];
        out.Put(u'\t');
        FormatForce(parts.low, limit, kValueWidth, kAlignRight, false);
        ApplySignRule(limit, kind);
        out.Put(limit);
        out.Put(u'\t');
        FormatForce(parts.high, limit, kValueWidth, kAlignRight, false);
        ApplySignRule(limit, kind);
        out.Put(limit);
        out.Put(u'\t');
        // A value equal to either limit counts as outside and gets the X.
        out.Put(v <= parts.low || v >= parts.high ? u'X' : u' ');
    }
    // The returned length counts the carriage return and line feed but not the 0.
    return out.End();
}

namespace {

// The second value starts where the first one's line feed was.
void JoinLine(char16_t* line, float first, int firstKind, float second, int secondKind) {
    const int length = BuildTransmitLine(line, first, firstKind);
    // With length n, line[n-2] is the carriage return and line[n-1] the line feed; the second line
    // starts on the line feed, giving "first*second\r\n". n is at most 79, so the second line
    // starts at index 78 or earlier and ends inside the 160 codes of kReadingLineCapacity.
    line[length - 2] = u'*';
    BuildTransmitLine(line + length - 1, second, secondKind);
}

}  // namespace

bool BuildReadingLine(char16_t* line, float first, float second, uint8_t readingKind) {
    // Emptied first, so an unknown kind returns an empty line.
    line[0] = 0;
    switch (readingKind) {
        case 0: BuildTransmitLine(line, first, kTransmitForce); return true;
        case 1: JoinLine(line, first, kTransmitForce, second, kTransmitDistance); return true;
        case 2: JoinLine(line, first, kTransmitStaticCof, second, kTransmitKineticCof); return true;
        default: return false;
    }
}

void TransmitLine(const char16_t* line) {
    char bytes[kReadingLineCapacity];
    int i = 0;
    // Stops one short of the buffer so the 0 always fits; only the low byte of each code is kept.
    for (; i + 1 < kReadingLineCapacity && line[i] != 0; ++i) bytes[i] = static_cast<char>(line[i] & 0xFF);
    bytes[i] = 0;
    TransmitText(bytes);
}
