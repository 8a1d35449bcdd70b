// Linked into every test, tool, benchmark and fuzz program. In builds with
// the address sanitizer it tells the leak checker about the blocks that
// system libraries keep for the life of the process on purpose: fontconfig's
// cache (text drawing), Mesa's off-screen context state, and the D-Bus
// connection Qt's desktop integration opens on a real display.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SUITE_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SUITE_ADDRESS_SANITIZER 1
#endif

#if defined(SUITE_ADDRESS_SANITIZER)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libOSMesa.so\n"
           "leak:libglapi.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libdbus-1.so\n";
}
#endif
