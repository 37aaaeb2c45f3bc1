// The menu tree: one static table of every menu, choice and value row.
//
// A row's `id` is also the value a choice setting stores and the tag of the
// row's text in the menu-text file, so the table is the vocabulary of the
// whole gauge. The rows form a tree through `parent`; top-level rows have
// parent 1. Order matters: lists show children in table order and every
// search by id returns the first row with that id (some choice ids, such as
// ON/OFF 1107/1108, sit under several parents).
//
// Use:
//   int32_t row = FindRow(1001);            // kNoRow when absent
//   for (int32_t i = 0; i < kMenuRowCount; ++i)
//       if (MenuTable[i].parent == id && IsVisible(MenuTable[i].visibility)) ...
#pragma once

#include <cstdint>

#include "firmware/runtime/menu_ids.h"

enum class MenuKind : uint32_t {
    Submenu = 0,        // opens the list of its children
    Option = 1,         // a choice among siblings, or the single value row of its parent
    OptionSubmenu = 2,  // a choice that also opens a list of children
    Action = 3,         // opens another screen or runs a command
};

// How a row's value is shown and edited. Codes 1, 2, 4, 12, 14 and anything
// above 17 occur in no row; screens show them as "ERR".
enum class ValueType : uint32_t {
    Hertz = 0,
    Force = 3,
    NameText = 5,
    Choice = 6,
    Speed = 7,
    Distance = 8,
    Seconds = 9,
    MemoryCount = 10,
    Percent = 11,
    Mass = 13,
    FactorText = 15,
    StaticCof = 16,
    KineticCof = 17,
};

// When a row is listed. Any value outside 1..5 hides the row on both models.
enum class Visibility : uint32_t {
    FirstModelOnly = 1,      // model 0 (GZA)
    BothModels = 2,
    CofAverageOnly = 3,      // COF on, mode AVERAGE, no stand test
    TestModeOn = 4,          // a stand test is selected
    NoTestNoCofAverage = 5,  // no stand test, and not (COF on and AVERAGE)
};

struct MenuEntry {
    uint32_t parent;        // id of the parent row; 1 at top level
    uint32_t id;            // menu id, also the text tag
    const char* label;      // English name for diagnostics; never drawn; may be null
    uint32_t valueSource;   // 0, or the id whose value is shown at the right of this row's line
    MenuKind kind;
    ValueType valueType;
    Visibility visibility;
    int32_t depth;          // ancestors: 0 at top level
};

inline constexpr uint32_t kTopLevelParent = 1;
// The real rows, and the rows a walk over the table covers (end row included).
inline constexpr int32_t kMenuDataRows = 198;
inline constexpr int32_t kMenuRowCount = 199;
inline constexpr int32_t kNoRow = -1;

// Constant data. Each row's text in the loaded menu-text file is state:
// g_menu.text.textOffset (InitMenuText).
extern const MenuEntry MenuTable[kMenuRowCount];

// Index of the first row with this id; kNoRow when the end row comes first.
int32_t FindRow(uint32_t id);
// Parent id of FindRow(id); 0 when no row has the id.
uint32_t ParentOf(uint32_t id);
// The visibility rule on the current settings (cof_enabled, mode,
// test_mode) and the runtime model.
bool IsVisible(Visibility rule);
