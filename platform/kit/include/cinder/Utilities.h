// Path text helpers. "/" is the only separator: a backslash is an ordinary character.
#pragma once

#include <string>

namespace cinder {

// Everything up to and including the last "/"; empty when there is none.
std::string getPathDirectory(const std::string& path);
// Everything after the last "/" (empty when the path ends with one); the whole path
// when it holds none. The extension stays part of it.
std::string getPathFileName(const std::string& path);
// The path separator: '/'.
char getPathSeparator();

}  // namespace cinder
