/* For window_cost.sh: runs a command (the key press, by xdotool) and
 * reports how long after its start the window's pixels on the X server
 * change, looking about every millisecond.
 *
 *   window_probe WINDOW_ID TIMEOUT_MS COMMAND
 *
 * The bottom rows (the status line, whose clock goes on) are not looked at.
 * Prints "CHANGE_MS COMMAND_MS"; CHANGE_MS is -1 when nothing changed in
 * time. Exit 2 for a usage error or no display. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "x_probe.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: window_probe WINDOW_ID TIMEOUT_MS COMMAND\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "window_probe: cannot open the display\n");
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
    const int status = system(argv[3]);
    const double commandMs = NowMs() - start;
    double changed = -1;
    while (status == 0 && NowMs() - start < timeout) {
        if (Picture(display, window, width, height) != before) {
            changed = NowMs() - start;
            break;
        }
        usleep(1000);
    }
    printf("%.1f %.1f\n", changed, commandMs);
    XCloseDisplay(display);
    return 0;
}
