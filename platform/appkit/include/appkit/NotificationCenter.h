// Notifications by name: observers subscribe to a name (optionally only for one
// sending object) and post() calls them synchronously on the posting thread, which is
// the main thread in this program. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkit/Object.h"

namespace appkit {

class Notification {
public:
    Notification(std::string name, std::shared_ptr<Object> object)
        : name_(std::move(name)), object_(std::move(object)) {}
    const std::string& name() const { return name_; }
    const std::shared_ptr<Object>& object() const { return object_; }

private:
    std::string name_;
    std::shared_ptr<Object> object_;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // The observer is a key for removeObserver and is not retained. With a non-null
    // sender, only notifications posted with that object reach the handler.
    void addObserver(const void* observer, std::string name, const Object* sender, Handler handler);
    void removeObserver(const void* observer);
    void post(const std::string& name, std::shared_ptr<Object> object);

private:
    struct Entry {
        const void* observer;
        std::string name;
        const Object* sender;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> entries_;
};

}  // namespace appkit
