// LeakSanitizer's suppressions for leaks inside system libraries, not Pelidrome's own.
// Every executable of a PELIDROME_SANITIZE build links this (see the root CMakeLists.txt),
// so the program that the X-server tests start knows them too, with no LSAN_OPTIONS.
extern "C" const char* __lsan_default_suppressions() {
    // Qt's xcb platform talks to D-Bus; libdbus keeps a buffer until dbus_shutdown(),
    // which Qt never calls.
    return "leak:libdbus-1.so\n";
}
