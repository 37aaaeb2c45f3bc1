// What the menu rows mean for the settings record: which field a choice
// list stores into, which field a value row edits, the text of a row's
// current value, and how the editor is set up for each value type.
//
// A choice list is known by its own id (the parent of its options); a value
// row by its own id. Every change goes straight into g_runtime.settings; the
// menu saves the file when it is left from its top level.
#pragma once

#include <cstdint>
#include "firmware/runtime/runtime_state.h"

inline constexpr int kValueTextChars = 10;  // the buffer, end included

// Takes the row at this table index: a choice row stores its id into its
// list's setting, a value row stores editedValue.
void ApplyRow(int32_t rowIndex);
void ApplyChoice(uint32_t list, uint32_t choice);
// The id of the stored choice of a list (0 for a list without a setting).
uint32_t CurrentChoice(uint32_t list);

// The float field a value row edits; 0 for other ids, which are ignored.
float GetNumericSetting(uint32_t id);
void SetNumericSetting(uint32_t id, float value);
// The text field of a text value row (user unit name 1177, user factor
// 1181) and how many characters it holds before its end; null for others.
char16_t* TextSettingOf(uint32_t id, int* maxChars);

// The text of the current value of the first row with this id, for the
// right end of a menu line; "ERR" for what cannot be shown. At most
// kValueTextChars - 1 characters, whatever the settings file holds. Valid
// until the next call.
const char16_t* ValueText(uint32_t id);

// Starts the editor for the value row at this index; false when its value
// type has no editor.
bool StartValueEdit(int32_t rowIndex);
// Title of the value menu being opened, rule and unit caption.
void ShowEditorTitle();
void OnNumberEdited(float value);
void OnTextEdited(const char16_t* text);
// user_unit_factor from user_factor_text, and the user unit's display step.
void ParseFactorText();

// Conversions between choice ids and stored numbers.
int32_t SoundMs(uint32_t choice);
uint32_t SoundChoice(int32_t ms);
int32_t AutoOffSeconds(uint32_t choice);
uint32_t AutoOffChoice(int32_t seconds);
int32_t BacklightLevel(uint32_t choice);
uint32_t BacklightChoice(int32_t level);
