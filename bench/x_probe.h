/* What the X probes share: a monotonic clock in milliseconds and a
 * checksum of a window's pixels as the X server shows them. */
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stddef.h>
#include <time.h>

static double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

/* A checksum of the window's pixels as the server shows them. */
static uint64_t Picture(Display* display, Window window, unsigned width, unsigned height) {
    XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == NULL) return 0;
    uint64_t sum = 1469598103934665603ull;
    const size_t bytes = (size_t)image->bytes_per_line * (size_t)image->height;
    for (size_t i = 0; i < bytes; i += 4) sum = (sum ^ *(const uint32_t*)(image->data + i)) * 1099511628211ull;
    XDestroyImage(image);
    return sum;
}
