// The process entry: hands the arguments to the application kit, which loads the main
// interface file and runs the event loop; its result is the process status.
#include "appkit/Application.h"

int main(int argc, char* argv[]) { return appkit::applicationMain(argc, argv); }
