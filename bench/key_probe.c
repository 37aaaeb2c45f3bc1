/* For key_under_load.sh: presses and releases a key through the XTEST
 * extension and reports how long after the press the window's pixels on the
 * X server change. Unlike window_probe (which times a whole xdotool run),
 * the clock starts when the key event is sent, so a busy machine's cost of
 * starting a program is not counted.
 *
 *   key_probe [--poll] WINDOW_ID TIMEOUT_MS KEYSYM
 *
 * The probe keeps the window's pixels from before the key, sleeps until
 * the X server reports drawing in the window (the DAMAGE extension) and
 * reads back only the rectangle drawn: the change's time is the server's
 * time of that drawing (its report's timestamp, milliseconds of the same
 * monotonic clock), once that rectangle differs from before, so that
 * neither the probe's reads nor its own wake on a busy machine count. With
 * --poll it reads the whole window (4 MB) about every millisecond instead,
 * as it did at first: on a busy machine one such read took 10-80 ms, which
 * counted as the window's, and the reads load the X server.
 *
 * The window should have the keyboard focus. The bottom rows (the status
 * line, whose clock goes on) are not looked at. Prints CHANGE_MS, -1 when
 * nothing changed in time. Exit 2 for a usage error, no display, no XTEST
 * or (without --poll) no DAMAGE. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

#include "x_probe.h"

/* libXtst's, declared here: its header is in a development package the
 * machine may not have. */
extern Bool XTestQueryExtension(Display*, int*, int*, int*, int*);
extern int XTestFakeKeyEvent(Display*, unsigned int, Bool, unsigned long);

/* libXdamage's, likewise (Xdamage.h). */
typedef XID Damage;
typedef struct {
    int type;
    unsigned long serial;
    Bool send_event;
    Display* display;
    Drawable drawable;
    Damage damage;
    int level;
    Bool more;
    Time timestamp;
    XRectangle area;
    XRectangle geometry;
} XDamageNotifyEvent;
extern Bool XDamageQueryExtension(Display*, int*, int*);
extern Damage XDamageCreate(Display*, Drawable, int);
enum { kDamageReportRawRectangles = 0, kDamageNotify = 0 };

/* Waits until the X server reports drawing in the window above the given
 * row, or until the deadline (ms on NowMs's clock); gives the rectangle
 * drawn (within width x rows) and when it was drawn. */
static int WaitForDrawing(Display* display, int damageEvent, unsigned width, unsigned rows, double deadline,
                          XRectangle* area, double* at) {
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + kDamageNotify) continue;
            const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
            const int x0 = damage->area.x < 0 ? 0 : damage->area.x;
            const int y0 = damage->area.y < 0 ? 0 : damage->area.y;
            int x1 = damage->area.x + damage->area.width, y1 = damage->area.y + damage->area.height;
            if (x1 > (int)width) x1 = (int)width;
            if (y1 > (int)rows) y1 = (int)rows;
            if (x0 >= x1 || y0 >= y1) continue;
            /* The server's time is the low 32 bits of the monotonic clock in
             * ms; the report's arrival where it cannot be (another clock). */
            const double arrived = NowMs();
            const double drawn = arrived - (double)(uint32_t)((uint32_t)(uint64_t)arrived - (uint32_t)damage->timestamp);
            *at = drawn <= arrived && drawn > arrived - 10000 ? drawn : arrived;
            area->x = (short)x0;
            area->y = (short)y0;
            area->width = (unsigned short)(x1 - x0);
            area->height = (unsigned short)(y1 - y0);
            return 1;
        }
        const double left = deadline - NowMs();
        if (left <= 0) return 0;
        struct timeval wait = {(time_t)(left / 1000), (suseconds_t)((long)left % 1000 * 1000)};
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        select(fd + 1, &readable, NULL, NULL, &wait);
    }
}

/* True when the server's pixels in area differ from before's. */
static int AreaChanged(Display* display, Window window, const XImage* before, XRectangle area) {
    XImage* now = XGetImage(display, window, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
    if (now == NULL) return 0;
    const size_t pixel = (size_t)before->bits_per_pixel / 8;
    int changed = now->bits_per_pixel != before->bits_per_pixel;
    for (int y = 0; !changed && y < area.height; ++y) {
        const char* was = before->data + (size_t)(area.y + y) * (size_t)before->bytes_per_line + area.x * pixel;
        const char* is = now->data + (size_t)y * (size_t)now->bytes_per_line;
        changed = memcmp(was, is, area.width * pixel) != 0;
    }
    XDestroyImage(now);
    return changed;
}

int main(int argc, char** argv) {
    const int poll = argc > 1 && strcmp(argv[1], "--poll") == 0;
    argv += poll;
    argc -= poll;
    if (argc != 4) {
        fprintf(stderr, "usage: key_probe [--poll] WINDOW_ID TIMEOUT_MS KEYSYM\n");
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
    int damageEvent = 0;
    if (!poll) {
        if (!XDamageQueryExtension(display, &damageEvent, &error)) {
            fprintf(stderr, "key_probe: the X server has no DAMAGE (try --poll)\n");
            return 2;
        }
        XDamageCreate(display, window, kDamageReportRawRectangles);
        XSync(display, False);
        while (XPending(display) > 0) {
            XEvent stale;
            XNextEvent(display, &stale);
        }
    }
    XImage* beforeImage = poll ? NULL : XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    const uint64_t before = poll ? Picture(display, window, width, height) : 0;
    if (!poll && beforeImage == NULL) return 2;
    const double start = NowMs();
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    XFlush(display);
    double changed = -1;
    XRectangle area;
    double at = 0;
    while (!poll && WaitForDrawing(display, damageEvent, width, height, start + timeout, &area, &at)) {
        if (AreaChanged(display, window, beforeImage, area)) {
            changed = at - start;
            break;
        }
    }
    while (poll && NowMs() - start < timeout) {
        if (Picture(display, window, width, height) != before) {
            changed = NowMs() - start;
            break;
        }
        usleep(1000);
    }
    if (beforeImage != NULL) XDestroyImage(beforeImage);
    printf("%.1f\n", changed);
    XCloseDisplay(display);
    return 0;
}
