// Linked into every test program of a sanitizer build. The sanitizers read their options
// before main runs, so an environment set later reaches only the programs a test starts: these
// give a test program started by hand the options CTest gives it.
extern "C" {

__attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return FEASTORA_ASAN_OPTIONS;
}

__attribute__((visibility("default"), used)) const char *__lsan_default_options()
{
    return FEASTORA_LSAN_OPTIONS;
}
}
