// A runtime file that reaches up into the screens: the layering check must
// reject it (tests/CMakeLists.txt, firmware_layers_rejects_upward).
#include "firmware/runtime/menu_ids.h"
#include "firmware/screens/main_screen.h"
