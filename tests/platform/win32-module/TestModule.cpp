// A tiny shared library loaded by the win32 layer's tests.

extern "C" __attribute__((visibility("default"))) int WjTestModuleAnswer(int question) { return question * 2; }
