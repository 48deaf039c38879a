// xshot <window-title> <out.png> [--timeout s]   or   xshot --root <out.png>
// Waits (up to the time-out, 5 s by default) for a top-level window with that title,
// then writes what the X server shows of it as a PNG. Exit status 0 on success, 1 when
// the window is not found or cannot be captured or written, 2 on a usage fault.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "support/XSession.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: xshot <window-title> <out.png> [--timeout seconds]\n"
                 "       xshot --root <out.png>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) return usage();
    std::string title = argv[1];
    std::string out = argv[2];
    double timeout = 5.0;
    if (argc == 5) {
        if (std::string(argv[3]) != "--timeout") return usage();
        char* end = nullptr;
        timeout = std::strtod(argv[4], &end);
        if (end == argv[4] || *end != '\0' || !(timeout >= 0)) return usage();
    }
    try {
        e2e::XSession session;
        e2e::XWindowId window = session.root();
        if (title != "--root") {
            window = session.findWindow(title, timeout);
            if (!window) {
                std::fprintf(stderr, "xshot: no window titled \"%s\" within %g s\n", title.c_str(),
                             timeout);
                return 1;
            }
        }
        std::string error;
        auto image = session.capture(window, &error);
        if (!image) {
            std::fprintf(stderr, "xshot: cannot capture \"%s\": %s\n", title.c_str(),
                         error.c_str());
            return 1;
        }
        if (!image->writePng(out, &error)) {
            std::fprintf(stderr, "xshot: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "xshot: %s\n", e.what());
        return 1;
    }
    return 0;
}
