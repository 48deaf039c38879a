// A GLX compatibility context for one pixel format, drawing into one window.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace appkit {

class PixelFormat;

enum OpenGLContextParameter : int32_t {
    OpenGLCPSwapInterval = 222,
};

class OpenGLContext {
public:
    // A context for the format; it draws once a drawable is attached (the view's
    // window does that). Null when the context cannot be created.
    static std::shared_ptr<OpenGLContext> create(std::shared_ptr<PixelFormat> format);
    ~OpenGLContext();

    void makeCurrentContext();
    static void clearCurrentContext();
    // Whether a window has attached its drawable: only then can the context draw.
    bool hasDrawable() const;
    // Swaps the drawable's buffers.
    void flushBuffer();
    // Follows a change of the drawable's size or place.
    void update();
    // OpenGLCPSwapInterval: applied through the GLX swap-control extensions when the
    // server offers one; otherwise only recorded (Xvfb offers none).
    void setValues(const int32_t* values, OpenGLContextParameter parameter);
    int32_t swapInterval() const { return swapInterval_; }
    bool swapControlAvailable() const;

    const std::shared_ptr<PixelFormat>& pixelFormat() const { return format_; }

    struct Native;
    Native& native() { return *native_; }
    OpenGLContext(std::shared_ptr<PixelFormat> format, std::unique_ptr<Native> native);

private:
    std::shared_ptr<PixelFormat> format_;
    std::unique_ptr<Native> native_;
    int32_t swapInterval_ = 0;
};

}  // namespace appkit
