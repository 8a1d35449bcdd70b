// The animator form tests run with the same main as the other form tests:
// one QApplication, off-screen unless another platform is chosen, C locale.
#include "tests/gui/main.cpp"
