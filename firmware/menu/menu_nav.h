// The menu screen: the children of one menu row listed under the path of
// their ancestors, one of them highlighted, walked with the four keys.
//
// Keys: middle moves up, bottom moves down, right opens the highlighted row,
// left goes back one level. A choice is taken by going back from it: open a
// choice list (the stored choice is highlighted), move to another option,
// press back. Back from the top level saves the settings and leaves.
//
// With PASSWORD ON the menu is built but covered by a notice until the access
// code is entered.
#pragma once

#include <cstdint>

#include "firmware/runtime/menu_ids.h"

inline constexpr int32_t kAccessCode = 618;

// From the main and test screens' middle key: arms the lock, then StartMenu.
void EnterMenu();
// The top level with MODE highlighted.
void StartMenu();
// Draws the page; with reset it first takes over the screen (ScreenState
// Menu, menu_open) and repaints every line from the top of the list.
void DrawMenu(bool reset);
// Clears the display and draws the whole page (returning from other screens).
void RedrawMenu();
// Key handler of ScreenState Menu.
void MenuKey(uint8_t keyCode);
// Moves the highlight to the next visible row of the list (-1 up, +1 down).
void MoveHighlight(int32_t step);
// Opens the row with this id; false when the editor took over the screen.
bool SelectRow(uint32_t id);
// Command of an Action row.
void DoMenuAction(uint32_t id);
// Hands over to the main or test screen without saving.
void LeaveMenu();
// Back from the top level: tidies the settings, saves them, leaves.
void ExitMenu();
// Sets the backlight while the highlight rests on a BACKLIGHT option.
void PreviewBacklight(uint32_t id);

void ShowPasswordNotice();
void AskPassword();
void OnPasswordEntered(float value);
