// A view that owns an OpenGL context made for a pixel format. It makes that context
// current before it calls drawRect, reshape and update, and calls reshape whenever
// its frame changes. Main thread only.
#pragma once

#include <memory>

#include "appkit/OpenGLContext.h"
#include "appkit/PixelFormat.h"
#include "appkit/View.h"

namespace appkit {

class OpenGLView : public View {
public:
    OpenGLView() = default;
    ~OpenGLView() override;

    // With the default pixel format.
    View* initWithFrame(const Rect& frame) override;
    // A null format gives the view the default format, so that it still draws.
    OpenGLView* initWithFrame(const Rect& frame, std::shared_ptr<PixelFormat> format);

    std::shared_ptr<OpenGLContext> openGLContext() const { return context_; }
    std::shared_ptr<PixelFormat> pixelFormat() const { return format_; }

    // The frame changed; the base version updates the context.
    virtual void reshape();
    // The view moved or was resized; the base version updates the context.
    virtual void update();

    void display() override;

protected:
    void frameDidChange() override;
    void viewDidMoveToWindow() override;

private:
    std::shared_ptr<PixelFormat> format_;
    std::shared_ptr<OpenGLContext> context_;
};

}  // namespace appkit
