// An 8-bit RGB picture held in memory, row by row from the top, as captured from a
// window or read from a PNG file; for tests that judge pixels and for tools/xshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

class RgbImage {
public:
    RgbImage() = default;
    RgbImage(int width, int height, Rgb fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // (0, 0) is the top-left pixel; x and y must lie inside the picture.
    Rgb pixel(int x, int y) const;
    void setPixel(int x, int y, Rgb colour);
    // Tightly packed R, G, B bytes, top row first.
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    // How many pixels lie within tolerance (per channel) of colour.
    std::size_t countNear(Rgb colour, int tolerance = 0) const;

    // Writes an 8-bit RGB PNG; false (with the reason in *error) when it cannot.
    bool writePng(const std::string& path, std::string* error = nullptr) const;
    // Reads any PNG that libpng reads, converted to 8-bit RGB (alpha composited onto black).
    static std::optional<RgbImage> readPng(const std::string& path, std::string* error = nullptr);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> bytes_;
};

}  // namespace e2e
