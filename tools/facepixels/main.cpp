// gzfacepixels PNG OUT: writes the face picture's pixels beside the program
// at build time (see host/common/face_pixels.h).
#include <cstdio>
#include <string>

#include "host/common/face_pixels.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: gzfacepixels PNG OUT\n", stderr);
        return 2;
    }
    std::string error;
    if (!gzhost::WriteFacePixels(argv[1], argv[2], error)) {
        std::fprintf(stderr, "gzfacepixels: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
