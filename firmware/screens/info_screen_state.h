// State of the info pages (About, Bluetooth Info).
#pragma once

#include <cstdint>

struct InfoScreenState {
    int32_t infoPage = 0;         // page shown: 1 About, 2 Bluetooth Info
    int32_t infoReturnState = 0;  // the screen to go back to (the menu)
};

extern InfoScreenState g_info_screen;
