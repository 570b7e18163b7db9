#pragma once
// A property that a fuzz target checks on every input. A broken property is a
// finding like a crash: it prints what failed and aborts, so that libFuzzer
// keeps the input as an artifact.

#include <cstdio>
#include <cstdlib>

#define KV_FUZZ_CHECK(condition)                                                                  \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (false)
