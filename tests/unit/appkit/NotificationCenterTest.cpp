// Proves the notification centre: delivery by name and by sender, removal, and that
// observers may come and go while a notification is being posted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appkit/NotificationCenter.h"

using namespace appkit;

namespace {

// Registers observers with the process-wide default centre, posts to them and compares what they
// wrote into a local list. An observer is identified by an address, here that of an otherwise
// unused int, and the same address later removes it. A null sender in the registration means any
// sender. The callbacks capture locals by reference, so each test removes its observers before it
// returns.
TEST(NotificationCenter, DeliversByNameAndSender) {
    auto& center = NotificationCenter::defaultCenter();
    auto alice = std::make_shared<Object>();
    auto bob = std::make_shared<Object>();
    std::vector<std::string> heard;
    int anyObserver, aliceObserver;
    center.addObserver(&anyObserver, "Changed", nullptr, [&](const Notification& n) {
        heard.push_back("any:" + n.name() + (n.object() == alice ? ":alice" : ":other"));
    });
    center.addObserver(&aliceObserver, "Changed", alice.get(),
                       [&](const Notification&) { heard.push_back("alice-only"); });

    center.post("Changed", alice);
    center.post("Changed", bob);
    center.post("Other", alice);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"any:Changed:alice", "alice-only", "any:Changed:other"}));

    heard.clear();
    center.removeObserver(&anyObserver);
    center.post("Changed", alice);
    EXPECT_EQ(heard, (std::vector<std::string>{"alice-only"}));
    center.removeObserver(&aliceObserver);
    center.post("Changed", alice);
    EXPECT_EQ(heard.size(), 1u);
}

// The first callback changes the observer list in the middle of a post. Removal takes effect at
// once, so "second" stays silent, while an addition counts from the next post, so "third" is
// absent from the first result.
TEST(NotificationCenter, ObserverRemovedDuringPostIsNotCalled) {
    auto& center = NotificationCenter::defaultCenter();
    int first, second, third;
    std::vector<std::string> heard;
    center.addObserver(&first, "Ping", nullptr, [&](const Notification&) {
        heard.push_back("first");
        center.removeObserver(&second);
        center.addObserver(&third, "Ping", nullptr,
                           [&](const Notification&) { heard.push_back("third"); });
    });
    center.addObserver(&second, "Ping", nullptr,
                       [&](const Notification&) { heard.push_back("second"); });
    center.post("Ping", nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    // Without this the second post would run the first callback again, which would register
    // "third" once more.
    center.removeObserver(&first);
    center.post("Ping", nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
    center.removeObserver(&third);
}

}  // namespace
