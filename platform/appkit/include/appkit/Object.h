// The root of the application kit's object classes: reference counted through
// std::shared_ptr, woken by the interface-file loader with awakeFromNib.
// Main thread only.
#pragma once

#include <memory>

namespace appkit {

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    // Sent by the interface-file loader once every object of the file exists, is placed
    // and connected. The base version does nothing.
    virtual void awakeFromNib() {}
};

}  // namespace appkit
