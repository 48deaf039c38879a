// The application's delegate: made by the main interface file, it answers no delegate
// question itself (the platform's defaults apply) and holds the one outlet glView,
// which the file may connect and no code reads. Main thread only.
#pragma once

#include <memory>

#include "appkit/Object.h"

class AppDelegate : public appkit::Object {
public:
    // Does nothing, and does not call the base version.
    void awakeFromNib() override;

    std::shared_ptr<appkit::Object> glView;
};
