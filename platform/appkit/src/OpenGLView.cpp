// The OpenGL view: owns a context for its pixel format and makes it current before
// every drawRect, reshape and update. It can draw only once its window has an X window
// (which attaches the context's drawable); until then display requests wait.
#include "appkit/OpenGLView.h"

namespace appkit {

OpenGLView::~OpenGLView() = default;

View* OpenGLView::initWithFrame(const Rect& frame) { return initWithFrame(frame, nullptr); }

OpenGLView* OpenGLView::initWithFrame(const Rect& frame, std::shared_ptr<PixelFormat> format) {
    View::initWithFrame(frame);
    format_ = format ? std::move(format) : PixelFormat::defaultFormat();
    context_ = format_ ? OpenGLContext::create(format_) : nullptr;
    return this;
}

namespace {
bool canDraw(const OpenGLView& view) {
    return view.openGLContext() && view.openGLContext()->hasDrawable();
}
}  // namespace

void OpenGLView::reshape() {
    if (context_) context_->update();
}

void OpenGLView::update() {
    if (context_) context_->update();
}

void OpenGLView::display() {
    // Without a drawable the request stays open; showing the window asks again.
    if (!canDraw(*this)) return;
    context_->makeCurrentContext();
    View::display();
}

void OpenGLView::frameDidChange() {
    if (!canDraw(*this)) return;  // reshaped when the drawable comes
    context_->makeCurrentContext();
    update();
    context_->makeCurrentContext();
    reshape();
}

void OpenGLView::viewDidMoveToWindow() {
    if (!canDraw(*this)) return;
    context_->makeCurrentContext();
    update();
    context_->makeCurrentContext();
    reshape();
}

}  // namespace appkit
