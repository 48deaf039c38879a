// Proves that a main interface file which fails late (after its objects are built and
// its connections read) leaves no object alive, also when its outlets form a cycle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "appkit/ClassRegistry.h"
#include "appkit/InterfaceLoader.h"
#include "appkit/View.h"

namespace {

int liveObjects = 0;

class CountedView : public appkit::View {
public:
    CountedView() { ++liveObjects; }
    ~CountedView() override { --liveObjects; }
    std::shared_ptr<appkit::Object> partner;
};

class CountedObject : public appkit::Object {
public:
    CountedObject() { ++liveObjects; }
    ~CountedObject() override { --liveObjects; }
    std::shared_ptr<appkit::Object> partner;
};

APPKIT_REGISTER_CLASS(CountedView, {{"partner", &CountedView::partner}});
APPKIT_REGISTER_CLASS(CountedObject, {{"partner", &CountedObject::partner}});

std::string writeFile(const std::string& text) {
    auto path = std::filesystem::temp_directory_path() /
                ("reliability-interface-" + std::to_string(getpid()) + ".json");
    std::ofstream(path) << text;
    return path.string();
}

TEST(InterfaceFaults, LateFaultLeavesNoObjectAlive) {
    const char* const faults[] = {
        // Cycles through outlets, then a delegate that names nothing.
        R"({"objects":[{"id":"a","class":"CountedObject"},{"id":"b","class":"CountedObject"}],
            "connections":[{"source":"a","outlet":"partner","destination":"b"},
                           {"source":"b","outlet":"partner","destination":"a"}],
            "delegate":"nobody"})",
        // A view holding its own window, then a connection with an unknown outlet.
        R"({"objects":[{"id":"w","class":"Window","contentRect":[0,0,10,10]},
                       {"id":"v","class":"CountedView","frame":[0,0,10,10],"window":"w"},
                       {"id":"o","class":"CountedObject"}],
            "connections":[{"source":"v","outlet":"partner","destination":"w"},
                           {"source":"o","outlet":"partner","destination":"o"},
                           {"source":"o","outlet":"none","destination":"v"}]})",
    };
    for (const char* text : faults) {
        std::string path = writeFile(text);
        EXPECT_THROW(appkit::loadInterfaceFile(path), appkit::InterfaceLoadError) << text;
        EXPECT_EQ(liveObjects, 0) << text;
        std::filesystem::remove(path);
    }
}

}  // namespace
