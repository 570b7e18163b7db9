// Preloaded into a GLFW program by bench/peer_bench.sh: counts the frames it
// presents and notes when the first one was presented, in a small shared file
// that the script reads while the program runs.
//
//   KV_FRAME_PROBE=/tmp/file frame_launch /path/frame_probe.so program
//
// The file holds six unsigned 64-bit numbers: the monotonic time (ns) at
// which the launcher started the program, the monotonic time at which the
// first glfwSwapBuffers call returned, the number of calls so far, the CPU
// time (ns, every thread) that the process had used by the first return, and
// the monotonic time and the CPU time at the return of the third call. Dear ImGui hides a new
// window in its first frame while it measures it, so a program's first frame
// may be empty; by the third, every program has drawn what it shows.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

typedef struct GLFWwindow GLFWwindow;
typedef void (*SwapFunction)(GLFWwindow*);

struct Record {
    volatile uint64_t start_ns;
    volatile uint64_t first_frame_ns;
    volatile uint64_t frames;
    volatile uint64_t first_frame_cpu_ns;
    volatile uint64_t third_frame_ns;
    volatile uint64_t third_frame_cpu_ns;
};

static struct Record* g_record;
static SwapFunction g_swap;

static uint64_t clock_ns(clockid_t clock) {
    struct timespec ts;
    clock_gettime(clock, &ts);
    return (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec;
}

__attribute__((constructor)) static void open_record(void) {
    const char* path = getenv("KV_FRAME_PROBE");
    if (path == NULL) {
        return;
    }
    const int fd = open(path, O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ftruncate(fd, sizeof(struct Record)) != 0) {
        return;
    }
    void* map = mmap(NULL, sizeof(struct Record), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) {
        return;
    }
    g_record = map;
    const char* start = getenv("KV_FRAME_PROBE_START_NS");
    g_record->start_ns = start != NULL ? strtoull(start, NULL, 10) : 0;
    // Children (a browser launcher, GPU tools) must not count their own frames.
    unsetenv("LD_PRELOAD");
    unsetenv("KV_FRAME_PROBE");
}

void glfwSwapBuffers(GLFWwindow* window) {
    if (g_swap == NULL) {
        g_swap = (SwapFunction)dlsym(RTLD_NEXT, "glfwSwapBuffers");
    }
    g_swap(window);
    if (g_record != NULL) {
        if (g_record->frames == 0) {
            g_record->first_frame_ns = clock_ns(CLOCK_MONOTONIC);
            g_record->first_frame_cpu_ns = clock_ns(CLOCK_PROCESS_CPUTIME_ID);
        } else if (g_record->frames == 2) {
            g_record->third_frame_ns = clock_ns(CLOCK_MONOTONIC);
            g_record->third_frame_cpu_ns = clock_ns(CLOCK_PROCESS_CPUTIME_ID);
        }
        g_record->frames = g_record->frames + 1;
    }
}
