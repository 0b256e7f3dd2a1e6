// The font system's process-wide configuration (loaded once by the GDI layer
// for the font atlas and kept until the process ends) is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
