// RGB pictures and their PNG form, through libpng's simplified API.
#include "support/RgbImage.h"

#include <png.h>

#include <cassert>
#include <cstdlib>

namespace e2e {

// The cast comes before the products, so a large picture's byte count is not worked out in int.
RgbImage::RgbImage(int width, int height, Rgb fill)
    : width_(width), height_(height), bytes_(static_cast<std::size_t>(width) * height * 3) {
    assert(width >= 0 && height >= 0);
    for (std::size_t i = 0; i < bytes_.size(); i += 3) {
        bytes_[i] = fill.r;
        bytes_[i + 1] = fill.g;
        bytes_[i + 2] = fill.b;
    }
}

Rgb RgbImage::pixel(int x, int y) const {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    // Rows follow each other without padding, three bytes a pixel: in a picture 10 wide, (3, 2)
    // starts at byte (2 * 10 + 3) * 3 = 69.
    std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 3;
    return Rgb{bytes_[at], bytes_[at + 1], bytes_[at + 2]};
}

void RgbImage::setPixel(int x, int y, Rgb colour) {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 3;
    bytes_[at] = colour.r;
    bytes_[at + 1] = colour.g;
    bytes_[at + 2] = colour.b;
}

std::size_t RgbImage::countNear(Rgb colour, int tolerance) const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes_.size(); i += 3) {
        // The bytes are promoted to int before subtracting, so 10 - 12 is -2 and not a wrapped
        // value. All three channels must be within tolerance, and 0 asks for an exact match.
        if (std::abs(bytes_[i] - colour.r) <= tolerance &&
            std::abs(bytes_[i + 1] - colour.g) <= tolerance &&
            std::abs(bytes_[i + 2] - colour.b) <= tolerance) {
            ++count;
        }
    }
    return count;
}

bool RgbImage::writePng(const std::string& path, std::string* error) const {
    if (empty()) {
        if (error) *error = "PNG: the picture is empty";
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGB;
    // The row stride is width * 3, matching the unpadded rows; the 0 before the data asks for no
    // conversion to 8 bits, as the data has that depth already.
    if (!png_image_write_to_file(&image, path.c_str(), 0, bytes_.data(), width_ * 3, nullptr)) {
        if (error) *error = std::string("PNG: cannot write ") + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

std::optional<RgbImage> RgbImage::readPng(const std::string& path, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        if (error) *error = std::string("PNG: cannot read ") + path + ": " + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    // Set between begin and finish: begin fills in the file's own format, and replacing it makes
    // finish convert to RGB.
    image.format = PNG_FORMAT_RGB;
    RgbImage out(static_cast<int>(image.width), static_cast<int>(image.height));
    // With a null background libpng composites transparent pixels onto what the buffer already
    // holds, which is the black that the constructor filled in.
    if (!png_image_finish_read(&image, nullptr, out.bytes_.data(), out.width_ * 3, nullptr)) {
        if (error) *error = std::string("PNG: cannot decode ") + path + ": " + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

}  // namespace e2e
