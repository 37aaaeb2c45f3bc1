// A screens file that includes the widgets below it (allowed) and the stand
// above it (rejected).
#include "firmware/stand/test_screen.h"
#include "firmware/widgets/widgets.h"
