// The application's delegate, registered by name so that the main interface file can
// make it and connect its glView outlet.
#include "AppDelegate.h"

#include "appkit/ClassRegistry.h"

APPKIT_REGISTER_CLASS(AppDelegate, {{"glView", &AppDelegate::glView}});

void AppDelegate::awakeFromNib() {}
