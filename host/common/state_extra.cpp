#include "host/common/state_extra.h"

namespace gzhost {

void AddScreenState(Json& state) {
    // Until the menu, average mode and test screens exist they report their
    // program-start values.
    Json menu = Json::Object();
    menu.Set("currentMenu", Json::Int(0));
    menu.Set("highlightId", Json::Int(0));
    menu.Set("passwordLocked", Json::Int(0));
    state.Set("menu", menu);
    state.Set("average_state", Json::Int(0));
    state.Set("test_state", Json::Int(0));
}

}  // namespace gzhost
