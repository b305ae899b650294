// A DLL that loads but lacks the engine entry.
extern "C" __declspec(dllexport) int scanvo_something_else(void) {
    return 0;
}
