// Path operations on UTF-8 strings, with the platform string's semantics: a trailing
// slash is not part of the path (except for the root "/"), and "/" is the only path
// whose last component is itself. Pure functions but for the user database; any thread.
#pragma once

#include <string>

namespace appkit {

// Expands a leading "~" (the home directory: HOME, else the user database) or "~user"
// (that user's home directory); "~", "~/x", "~user" and "~user/x". A path naming an
// unknown user comes back unchanged. Trailing slashes are removed, except from "/".
std::string stringByExpandingTildeInPath(const std::string& path);

// "/a/b" -> "b", "/a/" -> "a", "/" -> "/", "a" -> "a", "" -> "".
std::string lastPathComponent(const std::string& path);

// "/a/b" -> "/a", "/a/" -> "/", "/" -> "/", "a" -> "", "" -> "".
std::string stringByDeletingLastPathComponent(const std::string& path);

}  // namespace appkit
