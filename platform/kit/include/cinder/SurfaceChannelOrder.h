// The byte order of a surface's pixels, named by the kit's integer codes. Code 10
// means "not yet chosen": a surface replaces it by the order its alpha flag implies.
#pragma once

namespace cinder {

class SurfaceChannelOrder {
public:
    enum Code : int {
        RGBA = 0,          // red, green, blue, alpha: 4 bytes a pixel
        RGB = 8,           // red, green, blue: 3 bytes a pixel
        UNSPECIFIED = 10,  // not yet chosen
    };

    constexpr SurfaceChannelOrder() = default;
    // One of the codes above; any other code is a caller's mistake and counts as
    // UNSPECIFIED.
    SurfaceChannelOrder(int code);  // implicit, so that a bare code converts

    int getCode() const { return code_; }
    bool hasAlpha() const { return code_ == RGBA; }
    // Bytes a pixel; 0 while unspecified.
    int getPixelInc() const;
    // Byte offsets of the channels within a pixel; -1 for a channel that is absent.
    int getRedOffset() const { return code_ == UNSPECIFIED ? -1 : 0; }
    int getGreenOffset() const { return code_ == UNSPECIFIED ? -1 : 1; }
    int getBlueOffset() const { return code_ == UNSPECIFIED ? -1 : 2; }
    int getAlphaOffset() const { return code_ == RGBA ? 3 : -1; }

    bool operator==(const SurfaceChannelOrder&) const = default;

private:
    Code code_ = UNSPECIFIED;
};

}  // namespace cinder
