// Under LeakSanitizer: fontconfig keeps a few of its own allocations until the process ends; they
// are not the print code's. LeakSanitizer asks every program for this function's suppressions.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
