// The view host's cursor and console functions: switch the cursor's shape (each call
// pushes one more cursor on the kit's cursor stack), hide and show it (the kit pairs
// hides with shows), and reach the standard output stream. Main thread only, but
// console.
#pragma once

#include <ostream>

void arrowCursor();
void openHandCursor();
void closedHandCursor();
void showCursor();
void hideCursor();

// std::cout itself.
std::ostream& console();
