/*
 * Maps a unit setting to the active display unit and the metric flag, and gives the name text of a
 * unit index. SelectUnit writes g_measure.g_unit and settings.metric_units. UnitName takes the
 * names of indexes 0 to 7 from the English menu texts, with the kUnitTags texts when no menu text
 * is found. It builds the user and COF names in the shared g_measure.unit_name buffer, which the
 * next such call overwrites.
 */
#include "firmware/measure/units.h"

#include "firmware/measure/capacity_table.h"
#include "firmware/measure/measure_state.h"
#include "firmware/runtime/menu_ids.h"
#include "firmware/display/menu_text_file.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"

namespace {

// Menu-text tags of the names, and the English names that stand in when the
// menu-text file is missing, so that the display and the transmitted line
// still name the unit.
struct NamedTag {
    uint32_t tag;
    const char16_t* fallback;
};
// Indexed directly by UnitName; entries 6 and 7 are the distance names at kUnitNameMm and
// kUnitNameIn.
constexpr NamedTag kUnitTags[8] = {
    {kUnitsKgf, u"kgf"}, {kUnitsLbf, u"lbf"}, {kUnitsN, u"N"}, {kUnitsOzf, u"OZF"},
    {kUnitsGf, u"gf"},  {0, nullptr},   {kDistanceMm, u"mm"}, {kDistanceIn, u"in"},
};

const char16_t* TagText(const NamedTag& named) {
    // Always looked up in English, whatever language the display uses.
    const char16_t* text = GetTextIn(named.tag, kLanguageEnglish);
    return text != nullptr ? text : named.fallback;
}

}  // namespace

void SelectUnit(int32_t unitId) {
    switch (unitId) {
        case kUnitsLbf: g_measure.g_unit = kUnitLbf; g_runtime.settings.metric_units = 0; break;
        case kUnitsKgf: g_measure.g_unit = kUnitKgf; g_runtime.settings.metric_units = 1; break;
        case kUnitsOzf: g_measure.g_unit = kUnitOzf; g_runtime.settings.metric_units = 0; break;
        case kUnitsGf: g_measure.g_unit = kUnitGf; g_runtime.settings.metric_units = 1; break;
        case kUnitsUser:
            g_measure.g_unit = kUnitUser;
            // The user unit takes its metric flag from the user's distance choice instead of a
            // fixed value.
            g_runtime.settings.metric_units = g_runtime.settings.user_distance_mm;
            break;
        // Any other id, unknown ones included, selects newtons with the metric flag set.
        default: g_measure.g_unit = kUnitN; g_runtime.settings.metric_units = 1; break;
    }
}

const char16_t* UnitName(int index) {
    switch (index) {
        case kUnitUser: {
            // The stored name need not be terminated in a crafted file.
            constexpr int kChars = sizeof g_runtime.settings.user_unit_name / sizeof(char16_t);
            int i = 0;
            // Copies at most kChars codes and then writes the end, so the returned text is ended
            // even when the stored name fills its array.
            for (; i < kChars && g_runtime.settings.user_unit_name[i] != 0; ++i)
                g_measure.unit_name[i] = g_runtime.settings.user_unit_name[i];
            g_measure.unit_name[i] = 0;
            return g_measure.unit_name;
        }
        case kUnitNameStaticCof:
        case kUnitNameKineticCof:
            // Each COF name is a single code of the display font, 6 or 7.
            g_measure.unit_name[0] = index == kUnitNameStaticCof ? 6 : 7;
            g_measure.unit_name[1] = 0;
            return g_measure.unit_name;
        default:
            if (index >= 0 && index < 8) return TagText(kUnitTags[index]);
            // Any other index outside 0..7 gives the text ERR.
            return u"ERR";
    }
}
