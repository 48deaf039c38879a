// An OpenGL pixel format chosen from the platform's attribute list, resolved to a GLX
// framebuffer configuration. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace appkit {

using PixelFormatAttribute = uint32_t;

// The attribute names of the list, with the platform's values.
enum : PixelFormatAttribute {
    OpenGLPFADoubleBuffer = 5,
    OpenGLPFADepthSize = 12,
    OpenGLPFASampleBuffers = 55,
    OpenGLPFASamples = 56,
    OpenGLPFANoRecovery = 72,
    OpenGLPFAWindow = 80,
};

class PixelFormat {
public:
    // Reads a zero-terminated attribute list; null when no configuration matches
    // (or the list is not understood). Needs the application's display.
    static std::shared_ptr<PixelFormat> initWithAttributes(const PixelFormatAttribute* attributes);
    // The format a view gets when it is given none: double buffer, depth 24, no
    // multisampling.
    static std::shared_ptr<PixelFormat> defaultFormat();

    // Test seam: when set, initWithAttributes asks it first and returns null when it
    // answers false. Pass nullptr to remove.
    using Filter = std::function<bool(const PixelFormatAttribute* attributes)>;
    static void setFilterForTesting(Filter filter);

    int sampleBuffers() const;
    int samples() const;
    int depthSize() const;
    bool doubleBuffered() const;

    ~PixelFormat();

    struct Native;
    const Native& native() const { return *native_; }
    explicit PixelFormat(std::unique_ptr<Native> native);

private:
    std::unique_ptr<Native> native_;
};

}  // namespace appkit
