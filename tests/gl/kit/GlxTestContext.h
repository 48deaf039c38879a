// An off-screen GLX context (a pbuffer) for the kit's GL tests and benchmarks, which
// need a real GL context while the kit itself has no windowing. Single-sampled RGB8
// (alpha reads back as 255) with a 24-bit depth buffer; made current on creation.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class GlxTestContext {
public:
    // Null, with the reason in `whyNot`, when there is no display or no such config.
    static std::unique_ptr<GlxTestContext> create(int width, int height, std::string* whyNot);
    ~GlxTestContext();
    GlxTestContext(const GlxTestContext&) = delete;
    GlxTestContext& operator=(const GlxTestContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // RGBA of one pixel, in GL window coordinates (row 0 at the bottom).
    std::array<std::uint8_t, 4> pixel(int x, int y) const;

    struct Native;

private:
    GlxTestContext(int width, int height, std::unique_ptr<Native> native);

    int width_;
    int height_;
    std::unique_ptr<Native> native_;
};
