// Notifications by name, delivered synchronously. Handlers may add or remove observers
// while a notification is being posted: an observer removed meanwhile is not called.
#include "appkit/NotificationCenter.h"

#include <algorithm>

namespace appkit {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, std::string name, const Object* sender,
                                     Handler handler) {
    entries_.push_back(
        Entry{observer, std::move(name), sender, std::make_shared<Handler>(std::move(handler))});
}

void NotificationCenter::removeObserver(const void* observer) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [observer](const Entry& e) { return e.observer == observer; }),
                   entries_.end());
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<Object> object) {
    Notification notification(name, std::move(object));
    // Weak handles: only the entries own the handlers, so one removed by an earlier
    // handler of this post is seen as gone.
    std::vector<std::weak_ptr<Handler>> matching;
    for (const Entry& e : entries_)
        if (e.name == name && (!e.sender || e.sender == notification.object().get()))
            matching.push_back(e.handler);
    for (const auto& weak : matching)
        if (auto handler = weak.lock()) (*handler)(notification);
}

}  // namespace appkit
