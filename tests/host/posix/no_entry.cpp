// A shared library that loads but lacks the engine entry.
extern "C" __attribute__((visibility("default"))) int scanvo_something_else(void) {
    return 0;
}
