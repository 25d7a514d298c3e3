// Linked into every program of a sanitizer build (cmake/CommonConfig.cmake). The sanitizers
// read their options before main runs, so these reach a program however it is started: by
// CTest, by hand, or by a test or another program that passes on an environment without them.
extern "C" {

__attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return FEASTORA_ASAN_OPTIONS;
}

__attribute__((visibility("default"), used)) const char *__lsan_default_options()
{
    return FEASTORA_LSAN_OPTIONS;
}

__attribute__((visibility("default"), used)) const char *__ubsan_default_options()
{
    return FEASTORA_UBSAN_OPTIONS;
}
}
