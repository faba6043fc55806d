// Sanitizer builds only: shared libraries stay loaded until the process ends.
//
// The leak checker reports at exit. By then SDL has unloaded the GL driver it opened, and an
// allocation the driver never freed shows up with "<unknown module>" in place of the
// driver's name, so no suppression can name it. With dlclose doing nothing, every frame
// keeps its library's name and sanitizers/lsan.supp can suppress leaks inside third-party
// libraries (and only there). The executable's definition takes the place of the C
// library's for every library that calls dlclose.
#ifdef IDLEPARK_KEEP_LIBRARIES_LOADED
extern "C" int dlclose(void*) { return 0; }
#endif
