// A real window holding one Palmarium, for the visualiser's tests.
#include "VisualiserWindow.h"

#include <GL/gl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "appkit/Application.h"
#include "appkit/Geometry.h"
#include "appkit/OpenGLContext.h"

namespace visualiser_test {

// Must run before a view makes its controller, so that the address is already in the environment.
// The test fixture holds this object as a member, which is built before the test body creates a
// window.
NoService::NoService() {
    // Bound but not listening: connections to it are refused, and no other process can
    // serve on it meanwhile.
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below then reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot reserve a loopback port");
    }
    // sin_port is in network byte order, so it is converted before it is printed.
    const std::string value = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    ::setenv("LEAP_SERVICE_ADDRESS", value.c_str(), 1);
}

// Closing the socket gives up the port, so this object must outlive the views that rely on it. The
// environment variable stays set.
NoService::~NoService() {
    if (socket_ >= 0) ::close(socket_);
}

VisualiserWindow::VisualiserWindow(int width, int height) {
    // The display is opened only if the shared application has none yet, so later windows in the
    // same process reuse it.
    if (!appkit::Application::shared().hasDisplay() &&
        !appkit::Application::shared().openDisplay()) {
        throw std::runtime_error("no X display");
    }
    window_ = std::make_shared<appkit::Window>(appkit::makeRect(50, 50, width, height),
                                               "visualiser test");
    view_ = std::make_shared<TestPalmarium>();
    // The view's origin is (0, 0) because its frame is relative to the window, while the 50, 50
    // above places the window itself.
    view_->initWithFrame(appkit::makeRect(0, 0, width, height));
    window_->setContentView(view_);
    window_->makeKeyAndOrderFront();
}

VisualiserWindow::~VisualiserWindow() { window_->close(); }

void VisualiserWindow::display() { view_->display(); }

// Calls draw directly, so display() should have run once before, as set-up happens there. The
// pixels are read straight after drawing, because a buffer swap would leave the back buffer
// undefined.
Image VisualiserWindow::drawAndRead() {
    view_->openGLContext()->makeCurrentContext();
    view_->draw();
    return readBackBuffer(view_->getWindowWidth(), view_->getWindowHeight());
}

Image readBackBuffer(int width, int height) {
    glFinish();
    Image image;
    image.width = width;
    image.height = height;
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 3);
    glReadBuffer(GL_BACK);
    // The default alignment of 4 would pad rows: at width 801 a row has 2403 bytes but would take
    // 2404, shifting the picture and running past the end of rows.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    image.rgb.resize(rows.size());
    const size_t stride = size_t(width) * 3;
    // OpenGL returns the bottom row first and Image wants the top one first, so at height 600 row
    // 0 is copied from row 599.
    for (int y = 0; y < height; ++y) {
        std::copy_n(rows.data() + size_t(height - 1 - y) * stride, stride,
                    image.rgb.data() + size_t(y) * stride);
    }
    return image;
}

}  // namespace visualiser_test
