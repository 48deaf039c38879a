// Feeds any bytes, as a main interface file, to the loader. A bad file must end in an
// InterfaceLoadError and nothing else; a good one builds its objects and windows. No
// display is opened: windows are made but never shown on a server, so a run stays pure.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "appkit/Application.h"
#include "appkit/ClassRegistry.h"
#include "appkit/InterfaceLoader.h"
#include "appkit/View.h"
#include "appkit/Window.h"

namespace {

// Classes a file may name: a view and a plain object, each with an outlet, so that
// connections of every kind (view to object, object to window, to itself) are reached.
class FuzzView : public appkit::View {
public:
    std::shared_ptr<appkit::Object> partner;
};

class FuzzDelegate : public appkit::Object {
public:
    std::shared_ptr<appkit::Object> glView;
    std::shared_ptr<appkit::Object> other;
};

APPKIT_REGISTER_CLASS(FuzzView, {{"partner", &FuzzView::partner}});
APPKIT_REGISTER_CLASS(FuzzDelegate,
                      {{"glView", &FuzzDelegate::glView}, {"other", &FuzzDelegate::other}});

// The loader reads a path: each input goes through one memory file, named by its /proc
// entry, so nothing touches the disk.
int memoryFile() {
    static int fd = memfd_create("interface-file", 0);
    if (fd < 0) std::abort();
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int fd = memoryFile();
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    std::string path = "/proc/self/fd/" + std::to_string(fd);

    try {
        appkit::LoadedInterface loaded = appkit::loadInterfaceFile(path);
        // Cycles through outlets (an object connected to itself) are the file's own
        // doing, as they would be in the program: break them so leak detection sees
        // only what the loader itself keeps.
        for (const auto& object : loaded.objects) {
            if (auto view = std::dynamic_pointer_cast<FuzzView>(object)) view->partner.reset();
            if (auto d = std::dynamic_pointer_cast<FuzzDelegate>(object)) {
                d->glView.reset();
                d->other.reset();
            }
        }
        for (const auto& window : loaded.windows) window->close();
    } catch (const appkit::InterfaceLoadError&) {
        // The one way a bad file may end.
    }
    appkit::Application::shared().setDelegate(nullptr);
    if (!appkit::Application::shared().windows().empty()) std::abort();
    return 0;
}
