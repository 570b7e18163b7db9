/*
 * Drives detect_gpu against a fake root from FakeTools, which holds scripted tools and files and
 * records each tool call. The cases fix the order of the chain: nvidia-smi's memory query, then
 * rocm-smi, then card0's mem_info_vram file, intel_gpu_top, a scan of the cards' mem_info_vram
 * files, and last the cards' kernel drivers, with lspci or a card's files giving a name. Each
 * run_cases entry builds one fresh fake machine, compares the whole GpuInfo, and can name programs
 * that must never have run.
 */
#include "probe/detect_gpu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>

#include "support/fake_tools.h"

namespace kv::probe {

// Declared in kv::probe so gtest finds it by argument-dependent lookup and failed GpuInfo
// comparisons print every field; an absent figure prints as "none".
void PrintTo(const GpuInfo& gpu, std::ostream* out) {
    const auto figure = [](const std::optional<double>& v) {
        return v ? std::to_string(*v) : std::string("none");
    };
    *out << "{name \"" << gpu.name << "\", vendor " << vendor_text(gpu.vendor) << ", detected "
         << gpu.detected << ", total " << figure(gpu.vram_total_mb) << ", used "
         << figure(gpu.vram_used_mb) << "}";
}

namespace {

using test::FakeTools;
using Args = std::vector<std::string>;

// Each fake answers only its exact argument list, so these must match what detect_gpu passes.
const Args kNvidiaMemory{"--query-gpu=memory.total,memory.used", "--format=csv,noheader,nounits"};
const Args kNvidiaName{"--query-gpu=name", "--format=csv,noheader"};
const Args kRocm{"--showmeminfo", "GPU"};
const Args kLspci{"-v", "-mm"};
const Args kIntelGpuTop{"-l", "-J"};

// The result when every source fails: not detected, no figures.
const GpuInfo kNoGpu{"No GPU", GpuVendor::Unknown, false, std::nullopt, std::nullopt};

// Paths under the fake root, e.g. card(2, "uevent") gives "sys/class/drm/card2/device/uevent".
std::string card(int n, const std::string& file) {
    return "sys/class/drm/card" + std::to_string(n) + "/device/" + file;
}

// lspci as it prints a machine's display controller in the one-line -mm form.
const std::string kLspciAmd =
    "00:1f.3 \"Audio device\" \"Intel Corporation\" \"Cannon Lake PCH cAVS\"\n"
    "03:00.0 \"VGA compatible controller\" \"Advanced Micro Devices, Inc. [AMD/ATI]\" "
    "\"Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]\" -rc1 \"Sapphire\"\n";
// lspci -v -mm as real ones print it: one tag per line, so the vendor text is
// never on the line that says "VGA".
const std::string kLspciTagged =
    "Slot:\t03:00.0\nClass:\tVGA compatible controller\n"
    "Vendor:\tAdvanced Micro Devices, Inc. [AMD/ATI]\nDevice:\tNavi 21\nRev:\tc1\n\n"
    "Slot:\t00:02.0\nClass:\tVGA compatible controller\nVendor:\tIntel Corporation\n"
    "Device:\tUHD Graphics 630\n";
// The colon form; the expected name is the text between the colon and the quoted revision.
const std::string kLspciIntel =
    "00:02.0 VGA compatible controller: Intel Corporation UHD Graphics 630 \"rev 02\"\n";

// setup scripts one machine, expected is the whole GpuInfo, and not_called lists programs whose
// calls must not appear.
struct Case {
    const char* what;
    std::function<void(FakeTools&)> setup;
    GpuInfo expected;
    std::vector<std::string> not_called = {};
};

// Scripts both nvidia-smi queries; with no name, the name query prints nothing and exits 1, which
// the cases expect to give "NVIDIA GPU".
void nvidia(FakeTools& tools, std::string memory, std::optional<std::string> name) {
    tools.answer("nvidia-smi", {kNvidiaMemory, std::move(memory)});
    if (name) {
        tools.answer("nvidia-smi", {kNvidiaName, *name});
    } else {
        tools.answer("nvidia-smi", {kNvidiaName, "", 1});
    }
}

void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh FakeTools per case keeps answers and recorded calls from leaking between cases.
        FakeTools tools;
        c.setup(tools);
        EXPECT_EQ(detect_gpu(tools.root()), c.expected);
        const auto calls = tools.calls();
        for (const std::string& program : c.not_called) {
            // Calls are recorded as the program, a space, then its arguments, so the trailing
            // space stops one program name matching a longer one that starts with it.
            EXPECT_TRUE(std::none_of(
                calls.begin(), calls.end(),
                [&](const std::string& call) { return call.starts_with(program + " "); }))
                << program << " should not run";
        }
    }
}

// Only the first line of each query counts and the name is trimmed of spaces and CR LF, but a name
// query that prints nothing leaves the name empty rather than falling back. Two "[N/A]" figures
// still count as detected, with no figures.
TEST(DetectGpu, Nvidia) {
    run_cases({
        {"one card with a final line feed",
         [](FakeTools& t) { nvidia(t, "8192, 1234\n", "NVIDIA GeForce RTX 3070\n"); },
         {"NVIDIA GeForce RTX 3070", GpuVendor::Nvidia, true, 8192.0, 1234.0},
         {"rocm-smi"}},
        {"one card without a final line feed",
         [](FakeTools& t) { nvidia(t, "8192, 1234", "  Tesla T4 \r\n"); },
         {"Tesla T4", GpuVendor::Nvidia, true, 8192.0, 1234.0}},
        {"two cards: the first one's figures and name",
         [](FakeTools& t) {
             // CR LF line ends; only the first card, 24576 total and 3 used, is reported.
             nvidia(t, "24576, 3\r\n16384, 15360\r\n", "NVIDIA GeForce RTX 4090\nTesla T4\n");
         },
         {"NVIDIA GeForce RTX 4090", GpuVendor::Nvidia, true, 24576.0, 3.0},
         {"rocm-smi"}},
        {"name query fails",
         [](FakeTools& t) { nvidia(t, "8192, 1234\n", std::nullopt); },
         {"NVIDIA GPU", GpuVendor::Nvidia, true, 8192.0, 1234.0}},
        {"name query prints nothing",
         [](FakeTools& t) { nvidia(t, "8192, 1234\n", ""); },
         {"", GpuVendor::Nvidia, true, 8192.0, 1234.0}},
        {"further pieces ignored, fractions kept",
         [](FakeTools& t) { nvidia(t, "8192.5, 0.25, junk\n", "X\n"); },
         {"X", GpuVendor::Nvidia, true, 8192.5, 0.25}},
        {"unified memory: no figures, the name from its query",
         [](FakeTools& t) { nvidia(t, "[N/A], [N/A]\n", "NVIDIA GB10\n"); },
         {"NVIDIA GB10", GpuVendor::Nvidia, true, std::nullopt, std::nullopt},
         {"rocm-smi"}},
        {"unified memory and the name query fails",
         [](FakeTools& t) { nvidia(t, " [N/A] , [N/A]", std::nullopt); },
         {"NVIDIA GPU", GpuVendor::Nvidia, true, std::nullopt, std::nullopt}},
    });
}

// One bad figure, a single piece, an inner space or a nonzero exit makes the memory answer fail,
// and with nothing else scripted the result is kNoGpu.
TEST(DetectGpu, NvidiaFailuresFallThrough) {
    run_cases({
        {"not a number", [](FakeTools& t) { nvidia(t, "N/A, N/A\n", "X\n"); }, kNoGpu},
        {"one figure not available", [](FakeTools& t) { nvidia(t, "[N/A], 1234\n", "X\n"); },
         kNoGpu},
        {"not available with exit code 6",
         [](FakeTools& t) {
             // The same two "[N/A]" figures that pass with exit 0 fail here because of exit code
             // 6.
             t.answer("nvidia-smi", {kNvidiaMemory, "[N/A], [N/A]\n", 6});
         },
         kNoGpu},
        {"one piece", [](FakeTools& t) { nvidia(t, "8192\n", "X\n"); }, kNoGpu},
        {"inner space in a figure", [](FakeTools& t) { nvidia(t, "8 192, 5\n", "X\n"); }, kNoGpu},
        {"exit code 9",
         [](FakeTools& t) {
             t.answer("nvidia-smi", {kNvidiaMemory, "8192, 1234\n", 9});
         },
         kNoGpu},
        {"memory query fails: rocm-smi decides",
         [](FakeTools& t) {
             // The failed query falls through to rocm-smi, whose 16GB becomes 16384 with used 0.
             t.answer("nvidia-smi", {kNvidiaMemory, "", 6});
             t.answer("rocm-smi", {kRocm, "GPU[0] : VRAM: 16GB\n"});
         },
         {"AMD GPU", GpuVendor::Amd, true, 16384.0, 0.0}},
    });
}

// rocm-smi gives only a total and used is 0.0 in every case here; the figure after VRAM, DEDICATED
// or SHARED is read, with GB scaled by 1024 (16GB gives 16384).
TEST(DetectGpu, RocmSmi) {
    run_cases({
        {"VRAM: 16GB gives 16384, name from lspci",
         [](FakeTools& t) {
             t.answer("rocm-smi", {kRocm, "GPU[0] : VRAM: 16GB\n"});
             t.answer("lspci", {kLspci, kLspciAmd});
         },
         {"AMD/ATI]", GpuVendor::Amd, true, 16384.0, 0.0}},
        {"a label word after VRAM gives nothing; a later VRAM 512MB does",
         [](FakeTools& t) {
             // The first line's label word "Total" gives no figure, so the search goes on to the
             // second line's 512MB.
             t.answer("rocm-smi", {kRocm, "VRAM Total: 8GB\r\n  GPU[0] VRAM 512MB \n"});
         },
         {"AMD GPU", GpuVendor::Amd, true, 512.0, 0.0}},
        {"DEDICATED with nothing after the colon gives 0",
         [](FakeTools& t) {
             // A label with nothing after its colon counts as a figure of 0, not as a failure.
             t.answer("rocm-smi", {kRocm, "=== info ===\nDEDICATED:\n"});
         },
         {"AMD GPU", GpuVendor::Amd, true, 0.0, 0.0}},
        {"SHARED figure",
         [](FakeTools& t) {
             t.answer("rocm-smi", {kRocm, "SHARED : 2048 MB\n"});
         },
         {"AMD GPU", GpuVendor::Amd, true, 2048.0, 0.0}},
        {"AMD Radeon preferred over the first AMD",
         [](FakeTools& t) {
             t.answer("rocm-smi", {kRocm, "VRAM 4096\n"});
             // The line holds "AMD corp." before "AMD Radeon", and the name taken starts at "AMD
             // Radeon".
             t.answer("lspci", {kLspci, "01:00.0 VGA: AMD corp. AMD Radeon RX 7900 XTX\n"});
         },
         {"AMD Radeon RX 7900 XTX", GpuVendor::Amd, true, 4096.0, 0.0}},
        {"no lspci name: the amdgpu card's uevent, with no product name",
         [](FakeTools& t) {
             t.answer("rocm-smi", {kRocm, "VRAM 4096\n"});
             // The tagged form never puts the vendor on the VGA line, so lspci gives no name;
             // card0's i915 is passed over and card2, the first amdgpu card, names the fallback
             // "AMD GPU (card2)".
             t.answer("lspci", {kLspci, kLspciTagged});
             t.file(card(0, "uevent"), "DRIVER=i915\nPCI_ID=8086:3E92\n");
             t.file(card(2, "uevent"), "DRIVER=amdgpu\nPCI_ID=1002:73BF\n");
         },
         {"AMD GPU (card2)", GpuVendor::Amd, true, 4096.0, 0.0}},
        {"no lspci name: PRODUCT_NAME of the uevent, untrimmed",
         [](FakeTools& t) {
             t.answer("rocm-smi", {kRocm, "VRAM 4096\n"});
             t.answer("lspci", {kLspci, ""});
             // PRODUCT_NAME is kept as written, trailing space included.
             t.file(card(1, "uevent"), "PRODUCT_NAME=Radeon Pro \nDRIVER=DRIVER=amdgpu\n");
         },
         {"Radeon Pro ", GpuVendor::Amd, true, 4096.0, 0.0}},
        {"lspci fails: AMD GPU, no card files read",
         [](FakeTools& t) {
             // With no lspci answer the uevent files are not read, though card0's says amdgpu.
             t.answer("rocm-smi", {kRocm, "VRAM 4096\n"});
             t.file(card(0, "uevent"), "DRIVER=amdgpu\n");
         },
         {"AMD GPU", GpuVendor::Amd, true, 4096.0, 0.0}},
        {"real rocm-smi lines hold no figure: the chain goes on",
         [](FakeTools& t) {
             // Lines with "(B):" byte counts hold no figure this parser accepts, so the chain goes
             // on and, with nothing else scripted, ends at kNoGpu.
             t.answer("rocm-smi", {kRocm,
                                   "============ ROCm System Management Interface ============\n"
                                   "GPU[0]\t\t: VRAM Total Memory (B): 17163091968\n"
                                   "GPU[0]\t\t: VRAM Total Used Memory (B): 1073741824\n"});
         },
         kNoGpu},
    });
}

// mem_info_vram figures are divided by 1024 (8388608 gives 8192), intel_gpu_top's memory_total by
// 1048576 (4294967296 gives 4096).
TEST(DetectGpu, SystemFilesAndIntelGpuTop) {
    run_cases({
        {"card0 mem_info_vram, Intel name from lspci",
         [](FakeTools& t) {
             t.file(card(0, "mem_info_vram"), "8388608\n");
             t.answer("lspci", {kLspci, kLspciIntel});
         },
         {"Intel Corporation UHD Graphics 630", GpuVendor::Intel, true, 8192.0, 0.0}},
        {"card0 mem_info_vram not a number: no GPU, nothing more tried",
         [](FakeTools& t) {
             // card0's file decides once it is read: "lots" is no number, so card1, intel_gpu_top
             // and lspci are never tried.
             t.file(card(0, "mem_info_vram"), "lots\n");
             t.file(card(1, "mem_info_vram"), "1024\n");
             t.answer("intel_gpu_top", {kIntelGpuTop, R"({"memory_total": 1048576})"});
         },
         kNoGpu,
         {"intel_gpu_top", "lspci"}},
        {"intel_gpu_top memory_total, lspci has no Intel line",
         [](FakeTools& t) {
             // Leading space and trailing blank lines around the object are accepted.
             t.answer("intel_gpu_top", {kIntelGpuTop, " {\"memory_total\": 4294967296}\n\n"});
             t.answer("lspci", {kLspci, kLspciTagged});
         },
         {"Intel GPU", GpuVendor::Intel, true, 4096.0, 0.0}},
        {"intel_gpu_top negative integer accepted",
         [](FakeTools& t) {
             // A negative integer passes: -1048576 divides to -1.0.
             t.answer("intel_gpu_top", {kIntelGpuTop, R"({"memory_total": -1048576})"});
         },
         {"Intel GPU", GpuVendor::Intel, true, -1.0, 0.0}},
        {"intel_gpu_top array falls through to the card scan",
         [](FakeTools& t) {
             // An array is refused, so card3's " 2048 " is read instead, trimmed and divided by
             // 1024 to 2.0.
             t.answer("intel_gpu_top", {kIntelGpuTop, R"([{"memory_total": 1048576}])"});
             t.file(card(3, "mem_info_vram"), " 2048 \n");
         },
         {"Intel GPU", GpuVendor::Intel, true, 2.0, 0.0}},
        {"intel_gpu_top fraction falls through",
         [](FakeTools& t) {
             // Only integers are taken; 1048576.0 fails.
             t.answer("intel_gpu_top", {kIntelGpuTop, R"({"memory_total": 1048576.0})"});
         },
         kNoGpu},
        {"intel_gpu_top above the signed range falls through",
         [](FakeTools& t) {
             // One past the largest signed 64-bit value, so the parse fails.
             t.answer("intel_gpu_top", {kIntelGpuTop, R"({"memory_total": 9223372036854775808})"});
         },
         kNoGpu},
        {"intel_gpu_top with trailing text falls through",
         [](FakeTools& t) {
             t.answer("intel_gpu_top", {kIntelGpuTop, "{\"memory_total\": 1048576}\n{}"});
         },
         kNoGpu},
        {"intel_gpu_top with a NUL byte and junk after the object falls through",
         [](FakeTools& t) {
             // The explicit length 30 keeps the NUL and "junk" in the string; any text after the
             // object fails the parse.
             t.answer("intel_gpu_top",
                      {kIntelGpuTop, std::string("{\"memory_total\": 1048576}\0junk", 30)});
         },
         kNoGpu},
        {"card scan: the first readable file decides, here not a number",
         [](FakeTools& t) {
             // card4 is the first readable file in the scan and "12ab" is no number, so card5's
             // valid 1024 and its amdgpu driver are never used.
             t.file(card(4, "mem_info_vram"), "12ab");
             t.file(card(5, "mem_info_vram"), "1024");
             t.file(card(5, "uevent"), "DRIVER=amdgpu\n");
         },
         kNoGpu},
    });
}

TEST(DetectGpu, IntelGpuTopKilledAtItsTimeLimitCountsAsFailed) {
    FakeTools tools;
    // Streams like the real tool: a sample, then it keeps running.
    tools.answer("intel_gpu_top", {kIntelGpuTop, R"({"memory_total": 1048576})", 0, true});
    EXPECT_EQ(detect_gpu(tools.root()), kNoGpu);
}

// Real kernels name no file "mem_info_vram"; the cards are then read by their
// driver, and amdgpu's byte files give the memory.
TEST(DetectGpu, CardsByKernelDriver) {
    run_cases({
        {"amdgpu with byte files, behind a firmware framebuffer card",
         [](FakeTools& t) {
             t.file(card(0, "uevent"), "DRIVER=simple-framebuffer\n");
             t.file(card(1, "uevent"), "DRIVER=amdgpu\nPCI_CLASS=30000\n");
             // 17163091968 total and 1073741824 used bytes divide by 1048576 to 16368 and 1024;
             // card0's simple-framebuffer driver is passed over.
             t.file(card(1, "mem_info_vram_total"), "17163091968\n");
             t.file(card(1, "mem_info_vram_used"), "1073741824\n");
         },
         {"AMD GPU (card1)", GpuVendor::Amd, true, 16368.0, 1024.0}},
        {"amdgpu product_name",
         [](FakeTools& t) {
             t.file(card(0, "uevent"), "DRIVER=amdgpu\n");
             // product_name, when present, replaces the "AMD GPU (cardN)" fallback name.
             t.file(card(0, "product_name"), "Radeon RX 7600\n");
             t.file(card(0, "mem_info_vram_total"), "8589934592\n");
             t.file(card(0, "mem_info_vram_used"), "0\n");
         },
         {"Radeon RX 7600", GpuVendor::Amd, true, 8192.0, 0.0}},
        {"amdgpu without memory files",
         [](FakeTools& t) { t.file(card(0, "uevent"), "DRIVER=amdgpu\n"); },
         {"AMD GPU (card0)", GpuVendor::Amd, true, std::nullopt, std::nullopt}},
        {"i915 integrated graphics",
         [](FakeTools& t) { t.file(card(0, "uevent"), "MAJOR=226\nDRIVER=i915\n"); },
         {"Intel GPU", GpuVendor::Intel, true, std::nullopt, std::nullopt}},
        {"xe",
         [](FakeTools& t) { t.file(card(0, "uevent"), "DRIVER=xe\n"); },
         {"Intel GPU", GpuVendor::Intel, true, std::nullopt, std::nullopt}},
        {"nouveau on card 9",
         [](FakeTools& t) { t.file(card(9, "uevent"), "DRIVER=nouveau\n"); },
         {"NVIDIA GPU", GpuVendor::Nvidia, true, std::nullopt, std::nullopt}},
        {"nvidia",
         [](FakeTools& t) { t.file(card(0, "uevent"), "DRIVER=nvidia\n"); },
         {"NVIDIA GPU", GpuVendor::Nvidia, true, std::nullopt, std::nullopt}},
        {"only unknown drivers and a card 10",
         [](FakeTools& t) {
             t.file(card(0, "uevent"), "DRIVER=vkms\n");
             t.file(card(1, "uevent"), "PCI_ID=1002:73BF\n");
             // vkms is no known driver and card1's uevent has no DRIVER line; card10's amdgpu is
             // not picked up, though card 9 is in the nouveau case.
             t.file(card(10, "uevent"), "DRIVER=amdgpu\n");
         },
         kNoGpu},
        {"a card file that is not a number still stops the chain",
         [](FakeTools& t) {
             // The empty file is read and is no number, so detection ends before the driver scan
             // could use the amdgpu uevent.
             t.file(card(0, "mem_info_vram"), "");
             t.file(card(0, "uevent"), "DRIVER=amdgpu\n");
         },
         kNoGpu},
    });
}

TEST(DetectGpu, NothingFound) {
    FakeTools tools;
    EXPECT_EQ(detect_gpu(tools.root()), kNoGpu);
    // An empty fake root and a root that does not exist both give kNoGpu.
    EXPECT_EQ(detect_gpu(tools.root() / "missing"), kNoGpu);
}

TEST(DetectGpu, ToolsGetExactlyTheirArguments) {
    // Each fake answers only its exact argument list (anything else exits 64),
    // so a whole Intel road through every tool shows the arguments are right.
    FakeTools tools;
    // "garbage" and "nothing here" fail their parses, so the chain reaches intel_gpu_top, whose
    // 2097152 gives 2.0, and lspci names the Intel card.
    tools.answer("nvidia-smi", {kNvidiaMemory, "garbage\n"});
    tools.answer("rocm-smi", {kRocm, "nothing here\n"});
    tools.answer("intel_gpu_top", {kIntelGpuTop, R"({"memory_total": 2097152})"});
    tools.answer("lspci", {kLspci, kLspciIntel});
    EXPECT_EQ(detect_gpu(tools.root()),
              (GpuInfo{"Intel Corporation UHD Graphics 630", GpuVendor::Intel, true, 2.0, 0.0}));
    // The list also fixes the order of the runs and shows no tool ran twice or outside it.
    EXPECT_EQ(tools.calls(), (std::vector<std::string>{
                                 "nvidia-smi --query-gpu=memory.total,memory.used "
                                 "--format=csv,noheader,nounits",
                                 "rocm-smi --showmeminfo GPU",
                                 "intel_gpu_top -l -J",
                                 "lspci -v -mm",
                             }));
}

}  // namespace
}  // namespace kv::probe
