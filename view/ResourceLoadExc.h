// The failure of a bundle resource look-up: "Failed to load resource: <name>", held
// whole inside the object (no allocation), cut at 4095 characters. Thrown by
// CCGLView::loadResource; caught as itself, as cinder::Exception or as std::exception.
#pragma once

#include <string>

#include "cinder/Exception.h"

class ResourceLoadExc : public cinder::Exception {
public:
    // The name enters the message as an argument of the fixed format, up to its first
    // NUL character.
    explicit ResourceLoadExc(const std::string& resourceName);
    ~ResourceLoadExc() override;

    const char* what() const noexcept override;

private:
    char messageBuffer[4096];
};
