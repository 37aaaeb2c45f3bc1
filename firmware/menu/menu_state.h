// Everything the menu changes as it runs: navigation, the value and text
// editor, the settings binding's hand-over, and each row's text. One instance, g_menu; the reset assigns a fresh one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "firmware/menu/editor.h"
#include "firmware/menu/menu_table.h"
#include "firmware/menu/menu_text.h"
#include "firmware/menu/settings_binding.h"
#include "firmware/runtime/screen_state.h"

// The menu screen (menu_nav.cpp), live while the device is on.
struct MenuNavState {
    uint32_t currentMenu = kTopLevelParent;  // row whose children are listed; 1 = top level
    uint32_t highlightId = 0;                // id of the highlighted row
    int32_t cursorRow = 0;         // table index of the highlighted row (of the value row while editing)
    int32_t scrollTop = 0;         // line number of the first list line on the display
    int32_t selectionLineNum = 0;  // line number of the highlight at the last drawing
    bool fullRedraw = true;        // the next drawing repaints every list line
    bool passwordLocked = false;   // the menu waits for the access code
    bool passwordPrompt = false;   // the lock notice is on the display
};

// The value and text editor (editor.cpp).
struct EditorState {
    // Number editor.
    uint32_t editField = 0;
    float editValue = 0.0f;
    float editMin = 0.0f;
    float editMax = 0.0f;
    float editStep = 0.0f;
    NumberDone numberDone = nullptr;
    int32_t numberSlot = 0;
    // Text editor.
    bool textEditing = false;
    uint32_t textMode = kTextLetters;
    char16_t editText[kEditTextMax + 1] = {};
    int32_t textCursor = 0;
    char16_t currentChar = 0;
    int32_t cellWidth = 0;
    int32_t textLeft = 0;
    TextDone textDone = nullptr;
    int32_t charSlot = 0;
    // Both.
    int32_t returnScreen = kScreenMain;
    uint32_t keyDownMs = 0;
    float stepDelta = 0.0f;
};

// What the menu and the editor hand each other (settings_binding.cpp).
struct SettingsBindingState {
    float editedValue = 0.0f;     // the number the editor handed back
    uint32_t editValueType = 0;   // value type of the row being edited
    char16_t valueTextBuffer[kValueTextChars] = {};
};

// Each MenuTable row's text (menu_text.cpp): its position in the menu-text
// file, 0 for none.
struct MenuTextState {
    uint32_t textOffset[kMenuRowCount] = {};
};

struct MenuState {
    MenuNavState nav;
    EditorState editor;
    SettingsBindingState binding;
    MenuTextState text;
};

extern MenuState g_menu;
