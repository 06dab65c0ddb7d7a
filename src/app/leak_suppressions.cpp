// Built into the program only with the sanitizers: what LeakSanitizer
// reports at exit that the libraries keep for the whole process and never
// free, named by the library's own function so that a leak of the
// program's own objects is still reported.
extern "C" const char *__lsan_default_suppressions();

extern "C" const char *__lsan_default_suppressions()
{
    // Without a session bus libdbus starts one through the X server and
    // reads its address into a buffer of the connection that Qt's D-Bus
    // thread keeps until the process ends.
    return "leak:_dbus_read\n";
}
