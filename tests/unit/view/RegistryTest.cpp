// Proves that the program's classes join the class registry by themselves when linked
// (nothing in main makes them), so that an interface file can name them, and that the
// delegate's one outlet is glView.
#include <gtest/gtest.h>

#include <memory>

#include "AppDelegate.h"
#include "CCGLView.h"
#include "appkit/ClassRegistry.h"

namespace {

TEST(Registry, CCGLViewIsMadeByName) {
    const appkit::ClassRegistry::Entry* entry = appkit::ClassRegistry::shared().find("CCGLView");
    ASSERT_NE(entry, nullptr);
    const std::shared_ptr<appkit::Object> made = entry->make();
    EXPECT_NE(std::dynamic_pointer_cast<CCGLView>(made), nullptr);
    EXPECT_TRUE(entry->outlets.empty());
}

TEST(Registry, AppDelegateIsMadeByNameWithItsGlViewOutlet) {
    const appkit::ClassRegistry::Entry* entry = appkit::ClassRegistry::shared().find("AppDelegate");
    ASSERT_NE(entry, nullptr);
    const auto delegate = std::dynamic_pointer_cast<AppDelegate>(entry->make());
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->glView, nullptr);
    ASSERT_EQ(entry->outlets.size(), 1u);
    ASSERT_EQ(entry->outlets.count("glView"), 1u);

    const auto view = std::make_shared<CCGLView>();
    entry->outlets.at("glView")(*delegate, view);
    EXPECT_EQ(delegate->glView, view);

    // Waking the delegate, once or often, changes nothing.
    delegate->awakeFromNib();
    delegate->awakeFromNib();
    EXPECT_EQ(delegate->glView, view);
    EXPECT_EQ(view.use_count(), 2);
}

}  // namespace
