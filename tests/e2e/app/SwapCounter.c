/* Counts a program's buffer swaps from outside it, for the end-to-end pacing test:
 * preloaded, it wraps glXSwapBuffers and keeps "<count> <drawable>" (decimal) at the
 * start of the file named by HANDSCOPE_SWAP_COUNT_FILE. The drawable tells the test
 * which window is this program's, whatever other windows share the display. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef struct _XDisplay Display;
typedef unsigned long GLXDrawable;
typedef void (*SwapBuffers)(Display*, GLXDrawable);

void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static SwapBuffers real;
    static unsigned long count;
    static int fd = -2;
    if (!real) {
        /* Through memcpy: ISO C has no cast from an object pointer to a function one. */
        void* symbol = dlsym(RTLD_NEXT, "glXSwapBuffers");
        memcpy(&real, &symbol, sizeof real);
    }
    if (real) {
        real(display, drawable);
    }
    ++count;
    if (fd == -2) {
        const char* path = getenv("HANDSCOPE_SWAP_COUNT_FILE");
        fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }
    if (fd >= 0) {
        char text[64];
        const int length = snprintf(text, sizeof text, "%20lu %20lu\n", count, drawable);
        if (pwrite(fd, text, (size_t)length, 0) != length) {
            /* A lost count shows as a failed test, not here. */
        }
    }
}
