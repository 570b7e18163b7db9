// Leaks that LeakSanitizer reports in libraries, not in the program: under
// the sanitizers it calls this for suppressions of its own; elsewhere nothing
// calls it.
//
// fontconfig keeps 256 bytes of the configuration it parses at its first use
// unfreed, even after FcFini (fontconfig 2.14.1).

extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
