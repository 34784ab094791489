// Script generation speed next to plain file writes, and the cost of one menu frame.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/output_buffer.h"
#include "generators/answers.h"
#include "generators/built_ins.h"
#include "generators/generator_script.h"
#include "menu/menu.h"
#include "testing.h"

namespace {

// A scratch file, emptied before each pass.
class ScratchFile {
public:
    ScratchFile()
    {
        char name[] = "/tmp/script-bench-XXXXXX";
        fd_ = mkstemp(name);
        if (fd_ < 0)
            std::abort();
        // With its name removed, the file lives only as long as the descriptor, so nothing is left
        // in /tmp even after an abort.
        unlink(name);
    }
    // A copy would close the same descriptor twice.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile() { close(fd_); }
    int empty()
    {
        // Truncating does not move the file offset; without the seek, the next pass would start at
        // the old end and leave a hole before its bytes.
        if (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0)
            std::abort();
        return fd_;
    }
    // Leaves the offset at the end of the file, so empty() must come before further writes that
    // are to start at zero.
    off_t size() const { return lseek(fd_, 0, SEEK_END); }

private:
    int fd_;
};

// Takes the first benchmark argument; 3 falls to the default. The order must match
// GENERATOR_NAMES, which labels the results by the same index.
const Generator& built_in(int generator)
{
    switch (generator) {
    case 0:
        return actor_generator();
    case 1:
        return vehicle_generator();
    case 2:
        return weapon_generator();
    default:
        return guard_generator();
    }
}

// The sample's answers, with `count` objects.
Answers sample_answers(const Generator& generator, int count)
{
    Answers answers(generator);
    // The weapon generator gets two answers only, so `count` has no effect on its script.
    bool weapon = generator.name == "weapon";
    answers.at(0).number = 66;
    answers.at(1).number = weapon ? 24 : 67;
    if (!weapon) {
        answers.at(2).name = "ABCD";
        answers.at(3).number = count;
    }
    return answers;
}

// Taking any stream buffer lets generate() send the script to a file and write_in_one_go() collect
// the same bytes in memory.
void write_script(int generator, std::streambuf& sink, int count)
{
    ScriptOut out(sink);
    const Generator& chosen = built_in(generator);
    GeneratorScript(chosen, sample_answers(chosen, count)).write(out);
}

const char* const GENERATOR_NAMES[] = {"actor", "vehicle", "weapon", "guard"};

void generate(benchmark::State& state)
{
    int generator = static_cast<int>(state.range(0));
    int count = static_cast<int>(state.range(1));
    ScratchFile file;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        // Emptying the file and setting up the buffer are inside the timed loop, so both count
        // towards each pass.
        OutputBuffer buffer(file.empty(), 1 << 17);
        write_script(generator, buffer, count);
        // Pushes out what is still held below the 131072-byte capacity, so that the pass includes
        // writing the whole script.
        buffer.pubsync();
    }
    // Each pass writes the same script over an emptied file, so the final size times the passes
    // gives the total bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.size());
    state.SetLabel(GENERATOR_NAMES[generator]);
    state.counters["bytes"] = static_cast<double>(file.size());
}

// The same number of bytes as a script, written from memory in one write.
void write_in_one_go(benchmark::State& state)
{
    int generator = static_cast<int>(state.range(0));
    int count = static_cast<int>(state.range(1));
    // The script is made before the loop, which leaves only emptying and writing the file to be
    // timed.
    std::stringbuf script;
    write_script(generator, script, count);
    const std::string bytes = script.str();
    ScratchFile file;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        int fd = file.empty();
        std::size_t done = 0;
        // write() may take fewer bytes than asked; the next call then resumes after the `done`
        // bytes already written.
        while (done < bytes.size()) {
            ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
            if (written <= 0)
                std::abort();
            done += static_cast<std::size_t>(written);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes.size()));
    state.SetLabel(GENERATOR_NAMES[generator]);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void draw_menu(benchmark::State& state)
{
    int null_fd = open("/dev/null", O_WRONLY);
    OutputBuffer screen(null_fd);
    std::streambuf* saved = std::cout.rdbuf(&screen);
    Hstd = &std::cout;
    console_set_display(SCREEN_COLOUR);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        item = 1 + static_cast<int>(state.iterations() % 6);
        inter();
        std::cout.flush();
    }
    state.counters["writes_per_frame"] = benchmark::Counter(
        static_cast<double>(writes_made(screen)) / static_cast<double>(state.iterations()));
    std::cout.rdbuf(saved);
    close(null_fd);
}

void script_sizes(benchmark::internal::Benchmark* benchmark)
{
    // Gives ten pairs: three counts for each of actor, vehicle and guard, and one for weapon.
    for (int generator = 0; generator < 4; ++generator)
        for (int count : {1, 1000, 1000000})
            if (generator != 2 || count == 1)  // the weapon script has no count
                benchmark->Args({generator, count});
}

}  // namespace

// Both benchmarks use the same pairs, so each generated script has a plain write of equal size to
// compare with.
BENCHMARK(generate)->Apply(script_sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(write_in_one_go)->Apply(script_sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(draw_menu)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
