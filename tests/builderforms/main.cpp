// The frame builder's form tests run in the same set-up as the shared forms'
// tests: one QApplication, off-screen unless another platform is chosen, the
// C locale.
#include "tests/gui/main.cpp"
