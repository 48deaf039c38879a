// The base of every exception the kit and its callers throw. It adds nothing to
// std::exception: a derived class supplies the message through its own what().
#pragma once

#include <exception>

namespace cinder {

class Exception : public std::exception {};

}  // namespace cinder
