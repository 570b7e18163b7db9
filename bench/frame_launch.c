// Notes the monotonic time in KV_FRAME_PROBE_START_NS and becomes the given
// program with the frame probe preloaded, so that the probe can measure start
// to first frame from the moment the program was started.
//
//   frame_launch /path/frame_probe.so program [args...]
#define _GNU_SOURCE
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: frame_launch probe.so program [args...]\n");
        return 2;
    }
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    char start[32];
    snprintf(start, sizeof start, "%" PRIu64,
             (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec);
    setenv("KV_FRAME_PROBE_START_NS", start, 1);
    setenv("LD_PRELOAD", argv[1], 1);
    execv(argv[2], argv + 2);
    perror(argv[2]);
    return 127;
}
