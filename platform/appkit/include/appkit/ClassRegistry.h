// Classes that an interface file may name, found by name. A class joins by itself
// with APPKIT_REGISTER_CLASS in its own source file; nothing in main creates it.
// Registration runs during static initialisation; look-ups on the main thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appkit/Object.h"

namespace appkit {

class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Object>()>;
    using OutletSetter = std::function<void(Object& owner, std::shared_ptr<Object> value)>;

    struct Entry {
        Factory make;
        std::map<std::string, OutletSetter> outlets;
    };

    static ClassRegistry& shared();

    void add(const std::string& className, Entry entry);
    // Null when no class of that name has registered.
    const Entry* find(const std::string& className) const;

private:
    std::map<std::string, Entry> entries_;
};

// Registers T under name, with its outlets (fields that a file's connections may set,
// each a std::shared_ptr<Object> member).
template <class T>
struct ClassRegistration {
    using Outlet = std::pair<std::string, std::shared_ptr<Object> T::*>;

    explicit ClassRegistration(const std::string& name, std::vector<Outlet> outlets = {}) {
        ClassRegistry::Entry entry;
        entry.make = [] { return std::make_shared<T>(); };
        for (auto& [outletName, member] : outlets) {
            entry.outlets[outletName] = [member = member](Object& owner,
                                                          std::shared_ptr<Object> value) {
                static_cast<T&>(owner).*member = std::move(value);
            };
        }
        ClassRegistry::shared().add(name, std::move(entry));
    }
};

}  // namespace appkit

// NOTE: __VA_OPT__ rather than GNU's ", ##__VA_ARGS__", so that clang builds it too.
#define APPKIT_REGISTER_CLASS(T, ...)                                                         \
    static const ::appkit::ClassRegistration<T> appkitClassRegistration_##T(#T __VA_OPT__(, ) \
                                                                                __VA_ARGS__)
