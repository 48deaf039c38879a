// The cursor and console functions over the kit's Cursor and the standard streams.
#include "CursorFunctions.h"

#include <iostream>

#include "appkit/Cursor.h"

void arrowCursor() { appkit::Cursor::arrowCursor()->push(); }

void openHandCursor() { appkit::Cursor::openHandCursor()->push(); }

void closedHandCursor() { appkit::Cursor::closedHandCursor()->push(); }

void showCursor() { appkit::Cursor::unhide(); }

void hideCursor() { appkit::Cursor::hide(); }

std::ostream& console() { return std::cout; }
