// Decodes one text message of the tracking service into what it means: a frame, a
// device event, the version message, or nothing (dropped). Reads leniently: unknown
// members are ignored, missing ones read as zero/false/empty, numbers may be integer or
// float; a member of the wrong type, text that is not JSON, a frame without an id or a
// message over 1 MiB is dropped whole. One decoder per thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "Leap/Export.h"
#include "Leap/Frame.h"

namespace Leap::internal {

class LEAP_EXPORT FrameDecoder {
public:
    enum class Kind {
        Frame,        // `frame` holds it
        DeviceEvent,  // `attached` and `streaming` hold the device's state
        Version,      // `version` holds the protocol version the service speaks
        Ignored,      // a device event of a kind this library does not know
        Dropped,      // unreadable: to be counted
    };

    struct Message {
        Kind kind = Kind::Dropped;
        Leap::Frame frame;
        bool attached = false;
        bool streaming = false;
        int version = 0;
    };

    static constexpr std::size_t maxMessageSize = std::size_t{1} << 20;

    FrameDecoder();
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    Message decode(std::string_view text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Leap::internal
