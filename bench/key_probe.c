/* For key_under_load.sh: presses and releases a key through the XTEST
 * extension and reports how long after the press the window's pixels on the
 * X server change, looking about every millisecond. Unlike window_probe
 * (which times a whole xdotool run), the clock starts when the key event is
 * sent, so a busy machine's cost of starting a program is not counted.
 *
 *   key_probe WINDOW_ID TIMEOUT_MS KEYSYM
 *
 * The window should have the keyboard focus. The bottom rows (the status
 * line, whose clock goes on) are not looked at. Prints CHANGE_MS, -1 when
 * nothing changed in time. Exit 2 for a usage error, no display or no XTEST. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "x_probe.h"

/* libXtst's, declared here: its header is in a development package the
 * machine may not have. */
extern Bool XTestQueryExtension(Display*, int*, int*, int*, int*);
extern int XTestFakeKeyEvent(Display*, unsigned int, Bool, unsigned long);

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: key_probe WINDOW_ID TIMEOUT_MS KEYSYM\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "key_probe: cannot open the display\n");
        return 2;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "key_probe: the X server has no XTEST\n");
        return 2;
    }
    const KeySym keysym = XStringToKeysym(argv[3]);
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (keycode == 0) {
        fprintf(stderr, "key_probe: no key for %s\n", argv[3]);
        return 2;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const double timeout = atof(argv[2]);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 2;
    const unsigned statusRows = 40;
    const unsigned width = (unsigned)attributes.width;
    const unsigned height = (unsigned)attributes.height > 2 * statusRows ? (unsigned)attributes.height - statusRows
                                                                          : (unsigned)attributes.height;
    const uint64_t before = Picture(display, window, width, height);
    const double start = NowMs();
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    XFlush(display);
    double changed = -1;
    while (NowMs() - start < timeout) {
        if (Picture(display, window, width, height) != before) {
            changed = NowMs() - start;
            break;
        }
        usleep(1000);
    }
    printf("%.1f\n", changed);
    XCloseDisplay(display);
    return 0;
}
