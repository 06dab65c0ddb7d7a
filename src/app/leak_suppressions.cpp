// Built into the program only with the sanitizers: what LeakSanitizer
// reports at exit that a library keeps for the whole process and never
// frees.
extern "C" const char *__lsan_default_suppressions();

extern "C" const char *__lsan_default_suppressions()
{
    // Without a session bus libdbus starts one through the X server, and
    // the connection Qt's D-Bus thread keeps until the process ends holds
    // what was read (1,032 bytes). libdbus has no frame pointers and its
    // inner functions no exported names, so the stack LeakSanitizer takes
    // ends inside it, unnamed: only the library can be named. The program
    // never calls libdbus itself, so nothing of its own is hidden.
    return "leak:libdbus-1.so\n";
}
