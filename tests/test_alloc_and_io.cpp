// Frames, touch events and station-button questions allocate nothing and make no I/O while the
// debug log is closed: a story of the plug-in's states, run through the real library in fresh
// processes, with this executable's counting allocator and I/O functions (call_counters.h)
// switched on around each step's calls into the game and the plug-in only.
//
// Where the system lets a process seal itself with a seccomp filter (not under qemu-user), the
// same story also runs sealed: every system call but exit_group traps, so a single system call
// of any kind from the plug-in, through any function, would end the run.
#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>

#include <algorithm>
#include <iterator>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "call_counters.h"
#include "harness.h"

namespace {

// ---- The story ------------------------------------------------------------------------------------
// Points of the default layout on 1920 x 1080 (the centre logo spans x 868.2-1051.8, the strip
// 526.7-1393.3 with Side 2, the touch band y -2.2-218.2); with Side 5 the strip is wider still.

void Frame(uint32_t t) {
    SimGameSetClock(t);
    SimGameDisplayRadioStationName();
}

void Frames(uint32_t from, uint32_t to, uint32_t step) {
    for (uint32_t t = from; t <= to; t += step) Frame(t);
}

void TapAt(int pointer, int x, int y) {
    SimGameTouch(kTouchDown, pointer, x, y);
    SimGameTouch(kTouchUp, pointer, x, y);
}

struct Step {
    const char* what;
    void (*run)();   // game calls only: no test framework, nothing that allocates
    void (*check)(); // afterwards, outside the counting: that the step did what it says
};

const Step kStory[] = {
    {"the first frame of a station", [] { Frame(1000); }, nullptr},
    {"a frame while the strip fades in", [] { Frame(1075); }, [] { EXPECT_GT(SimGameDrawCount(), 0); }},
    {"frames at rest", [] { Frames(1500, 1690, 10); }, [] { EXPECT_GT(SimGameDrawCount(), 0); }},
    {"pointer down on the centre logo", [] { SimGameTouch(kTouchDown, 0, 960, 100); },
     [] { EXPECT_EQ(SimGameTouchCount(), 0); }},
    {"its pointer up: a show request", [] { SimGameTouch(kTouchUp, 0, 960, 100); },
     [] { EXPECT_EQ(SimGameTouchCount(), 0); }},
    {"the frame that serves the show request", [] { Frame(1700); }, [] { EXPECT_GT(SimGameDrawCount(), 0); }},
    {"a tap right of the centre logo: a step queued", [] { TapAt(0, 1200, 100); },
     [] { EXPECT_EQ(SimGameTouchCount(), 0); }},
    {"a station-button question with a step queued", [] { SimGameAskStationButton(); },
     [] { EXPECT_EQ(SimGameStation(), 1); }},
    {"a station-button question with none queued", [] { SimGameAskStationButton(); },
     [] { EXPECT_EQ(SimGameStation(), 1); }},
    {"the frame of the new station: a slide starts", [] { Frame(1716); },
     [] { EXPECT_GT(SimGameDrawCount(), 0); }},
    {"frames mid-slide", [] { Frames(1732, 1900, 16); }, [] { EXPECT_GT(SimGameDrawCount(), 0); }},
    {"a tap off the strip", [] { TapAt(0, 100, 900); }, [] { EXPECT_EQ(SimGameTouchCount(), 2); }},
    {"a second finger while a touch is followed",
     [] {
         SimGameTouch(kTouchDown, 0, 960, 100);
         TapAt(1, 960, 100);
         SimGameTouch(kTouchUp, 0, 960, 100);
     },
     [] { EXPECT_EQ(SimGameTouchCount(), 2); }},
    {"a frame after the show time ran out", [] { Frame(6000); }, nullptr},
    {"a frame without the name, within its grace",
     [] {
         SimGameSetNameMode(kSimNameSilent);
         Frame(6200);
     },
     [] { EXPECT_EQ(SimGamePrintCount(), 0); }},
    {"frames while the name fades", [] { Frames(6400, 6500, 50); }, nullptr},
    {"the frame that resets", [] { Frame(7000); }, [] { EXPECT_EQ(SimGameDrawCount(), 0); }},
    {"frames with no station", [] { Frames(7100, 7500, 100); }, [] { EXPECT_EQ(SimGameDrawCount(), 0); }},
    {"a tap with no station", [] { TapAt(0, 960, 100); }, [] { EXPECT_EQ(SimGameTouchCount(), 2); }},
    {"the first frame after the reset",
     [] {
         SimGameSetNameMode(kSimNameStation);
         Frame(8000);
     },
     nullptr},
    {"frames at rest again", [] { Frames(8500, 8600, 10); }, [] { EXPECT_GT(SimGameDrawCount(), 0); }},
};
const int kStorySteps = sizeof(kStory) / sizeof(kStory[0]);

struct Configuration {
    const char* name;
    const char* settings;
    bool mp3;
};

const Configuration kConfigurations[] = {
    {"defaults", "", false},
    {"Side 5, ring with MP3, game text shown, game radio kept", "Side=5\nHideText=0\nGameRadio=1\n", true},
    {"no show time, fades or slide", "Time=0\nFadeIn=0\nFadeOut=0\nSlide=0\n", false},
};

void StartStory(const Sandbox& box, const Configuration& c) {
    box.WriteSettings(std::string(c.settings) + "\n");
    SimGameSetMp3Available(c.mp3);
    StartScene(box, 0);
}

std::string Named(const char* name) { return name ? name : "(none)"; }

int FailedParts() {
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed();
    return failed;
}

// ---- Counting allocations and I/O ------------------------------------------------------------------

TEST(FrameFootprint, TheCountersSeeAllocationsAndIo) {
    EXPECT_IN_FRESH_PROCESS([] {
        static void* volatile block;
        static int* volatile number;
        StartCounting();
        block = malloc(24);
        free(block);
        number = new int(7);
        delete number;
        FILE* file = fopen("/dev/null", "w");
        if (file) {
            fputs("x", file);
            fclose(file);
        }
        CallCounts counts = StopCounting();
        if (CountsAllocations()) {
            EXPECT_GE(counts.allocations, 2);
            EXPECT_GE(counts.frees, 2);
            EXPECT_EQ(Named(counts.firstAllocation), CountsIo() ? "malloc" : "an allocation");
        }
        if (CountsIo()) {
            EXPECT_EQ(counts.io, 3);
            EXPECT_EQ(Named(counts.firstIo), "fopen");
        }
    });
}

TEST(FrameFootprint, NothingAllocatedAndNoIoInAnyStep) {
    if (!CountsAllocations()) GTEST_SKIP() << "no allocation counter in this build";
    for (const Configuration& c : kConfigurations) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        EXPECT_IN_FRESH_PROCESS([&] {
            SCOPED_TRACE(c.name);
            StartStory(box, c);
            for (const Step& step : kStory) {
                SCOPED_TRACE(step.what);
                SimGameClearRecords();
                StartCounting();
                step.run();
                CallCounts counts = StopCounting();
                EXPECT_EQ(counts.allocations, 0) << "first: " << Named(counts.firstAllocation);
                EXPECT_EQ(counts.frees, 0);
                if (CountsIo()) EXPECT_EQ(counts.io, 0) << "first: " << Named(counts.firstIo);
                if (step.check) step.check();
            }
        });
    }
}

TEST(FrameFootprint, AnOpenLogIsSeenWritingOnAStationChange) {
    if (!CountsIo()) GTEST_SKIP() << "the sanitizer's runtime owns the C library's I/O functions here";
    Sandbox box;
    box.WriteSettings("Debug=1\n");
    EXPECT_IN_FRESH_PROCESS([&] {
        StartScene(box, 0);
        StartCounting();
        Frame(1000); // the first station: "station 0" goes to the log
        CallCounts counts = StopCounting();
        EXPECT_GE(counts.io, 1);
        EXPECT_EQ(Named(counts.firstIo), "fputs");
        EXPECT_EQ(counts.allocations, 0) << "first: " << Named(counts.firstAllocation);
    });
}

// Every C library function that the plug-in imports is either counted here or does no I/O.
TEST(FrameFootprint, ThePluginImportsNoUncountedIoFunction) {
    if (!CountsIo()) GTEST_SKIP() << "a sanitized plug-in imports its runtime; I/O is not counted here";
    static const char* const kNoIo[] = {
        "snprintf", "vsnprintf", "sscanf", "__isoc99_sscanf", "strtol", "atoi", "strchr", "strcspn", "strlen",
        "strcmp", "strncmp", "memcpy", "memmove", "memset", "memcmp", "__stack_chk_fail", "__cxa_finalize",
        "__errno", "__errno_location",
        "__gmon_start__", "_ITM_deregisterTMCloneTable", "_ITM_registerTMCloneTable",
        // The address of errno (glibc's name, then bionic's), read after a failed fopen.
        "__errno_location", "__errno",
        // Run only by the static initialisers, while the loader loads the library.
        "dlopen", "dlsym",
        // The 32-bit ARM run-time's handler of an integer division by zero (__aeabi_idiv0).
        "raise",
    };
    std::set<std::string> counted, noIo(std::begin(kNoIo), std::end(kNoIo));
    for (const char* const* name = kCountedIoFunctions; *name; ++name) counted.insert(*name);

    std::string image = ReadFileOrEmpty(PluginPath());
    ASSERT_GE(image.size(), sizeof(ElfW(Ehdr)));
    const char* base = image.data();
    const ElfW(Ehdr)* header = (const ElfW(Ehdr)*)base;
    const ElfW(Shdr)* sections = (const ElfW(Shdr)*)(base + header->e_shoff);
    std::vector<std::string> imports;
    for (int s = 0; s < header->e_shnum; ++s) {
        if (sections[s].sh_type != SHT_DYNSYM) continue;
        const ElfW(Sym)* symbols = (const ElfW(Sym)*)(base + sections[s].sh_offset);
        const char* names = base + sections[sections[s].sh_link].sh_offset;
        for (size_t i = 1; i < sections[s].sh_size / sizeof(ElfW(Sym)); ++i)
            if (symbols[i].st_shndx == SHN_UNDEF && names[symbols[i].st_name]) imports.push_back(names + symbols[i].st_name);
    }
    EXPECT_NE(std::find(imports.begin(), imports.end(), "fopen"), imports.end()) << "the settings file is opened";
    for (const std::string& name : imports) {
        bool known = counted.count(name) || noIo.count(name) || name.compare(0, 8, "__aeabi_") == 0;
        EXPECT_TRUE(known) << "the plug-in imports " << name << ": count it in tests/call_counters.c if it can"
                           << " do I/O, or list it here if it never does";
    }
}

// ---- Sealed: no system call at all ----------------------------------------------------------------

#if defined(DIALGLYPHS_THREAD_SANITIZER)
const char* kNoSeal = "ThreadSanitizer's runtime maps memory of its own while instrumented code runs";
#else
const char* kNoSeal = nullptr;
#endif

// Shared with the parent: what the sealed child did.
struct SealReport {
    int sealError;       // errno of a seal that could not be made, 0 when sealed
    int step;            // the step running
    int finished;        // every step ran
    int trapped;         // a system call trapped
    long systemCall;     // its number
    long allocations, frees;
};

SealReport* report = nullptr;

void OnTrappedSystemCall(int, siginfo_t* info, void*) {
    report->trapped = 1;
    report->systemCall = info->si_syscall;
    syscall(SYS_exit_group, 97);
}

#if defined(__x86_64__)
#define SEAL_ARCH AUDIT_ARCH_X86_64
#elif defined(__aarch64__)
#define SEAL_ARCH AUDIT_ARCH_AARCH64
#elif defined(__i386__)
#define SEAL_ARCH AUDIT_ARCH_I386
#elif defined(__arm__)
#define SEAL_ARCH AUDIT_ARCH_ARM
#endif

// From here on every system call but exit_group raises SIGSYS, whose handler records it and
// ends the process. Returns false (errno set) when no filter can be installed.
bool Seal() {
    struct sigaction action = {};
    action.sa_sigaction = OnTrappedSystemCall;
    action.sa_flags = SA_SIGINFO;
    if (sigaction(SIGSYS, &action, nullptr) != 0) return false;
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SEAL_ARCH, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_exit_group, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
    };
    struct sock_fprog program = {(unsigned short)(sizeof(filter) / sizeof(filter[0])), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Runs steps [0, count) of the story sealed, after the scene is set up unsealed.
SealReport RunSealed(const Sandbox& box, const Configuration& c, int count) {
    void* shared = mmap(nullptr, sizeof(SealReport), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(shared, MAP_FAILED);
    if (shared == MAP_FAILED) return SealReport{};
    report = new (shared) SealReport{};
    report->step = -1;
    int status = RunInFreshProcess([&] {
        int failedBefore = FailedParts();
        StartStory(box, c);
        fflush(stdout);
        fflush(stderr);
        if (FailedParts() > failedBefore) return;
        if (!Seal()) {
            report->sealError = errno ? errno : -1;
            return;
        }
        StartCounting();
        for (int i = 0; i < count; ++i) {
            report->step = i;
            kStory[i].run();
        }
        CallCounts counts = StopCounting();
        report->allocations = counts.allocations;
        report->frees = counts.frees;
        report->finished = 1;
        // Straight out: a sanitizer's runtime makes system calls of its own on the way out of _exit.
        syscall(SYS_exit_group, 0);
    });
    SealReport result = *report;
    munmap(shared, sizeof(SealReport));
    report = nullptr;
    if (!result.trapped) EXPECT_EQ(status, 0) << "the sealed process failed";
    return result;
}

std::string StepName(int step) { return step >= 0 && step < kStorySteps ? kStory[step].what : "(before the story)"; }

TEST(SealedFrames, TheStoryMakesNoSystemCall) {
    if (kNoSeal) GTEST_SKIP() << kNoSeal;
    for (const Configuration& c : kConfigurations) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        SealReport result = RunSealed(box, c, kStorySteps);
        if (result.sealError) GTEST_SKIP() << "no seccomp filter here: " << strerror(result.sealError);
        EXPECT_FALSE(result.trapped) << "system call " << result.systemCall << " in: " << StepName(result.step);
        EXPECT_TRUE(result.finished);
        EXPECT_EQ(result.step, kStorySteps - 1);
        if (CountsAllocations()) {
            EXPECT_EQ(result.allocations, 0);
            EXPECT_EQ(result.frees, 0);
        }
    }
}

TEST(SealedFrames, AnOpenLogIsCaughtWritingOnAStationChange) {
    if (kNoSeal) GTEST_SKIP() << kNoSeal;
    Sandbox box;
    Configuration debug = {"debug log open", "Debug=1\n", false};
    SealReport result = RunSealed(box, debug, 1); // the first station: "station 0" goes to the log
    if (result.sealError) GTEST_SKIP() << "no seccomp filter here: " << strerror(result.sealError);
    EXPECT_TRUE(result.trapped);
    EXPECT_EQ(result.step, 0);
    EXPECT_EQ(result.systemCall, (long)SYS_write);
    EXPECT_FALSE(result.finished);
}

} // namespace
