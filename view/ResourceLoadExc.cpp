// The resource failure's message, formatted once into the object's own buffer so that
// what() stays valid for the exception's whole life and throwing never allocates.
#include "ResourceLoadExc.h"

#include <cstdio>

ResourceLoadExc::ResourceLoadExc(const std::string& resourceName) {
    // NOTE: the name is data, never the format: percent signs in it are copied as they
    // are. snprintf stops the name at its first NUL and cuts the text at 4095 characters.
    std::snprintf(messageBuffer, sizeof messageBuffer, "Failed to load resource: %s",
                  resourceName.c_str());
}

ResourceLoadExc::~ResourceLoadExc() = default;

const char* ResourceLoadExc::what() const noexcept { return messageBuffer; }
