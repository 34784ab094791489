#include "script_file/script_file.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "script_file_steps.h"

namespace {

// The block the new file is read back in: one for the program's life, so
// that no write allocates it.
std::array<char, std::size_t{1} << 16> read_back_block{};

// The bytes the file takes with the platform's line ends. A count past what
// 64 bits hold stays at the most they hold, which every file is too small for.
std::uint64_t bytes_on_disk(const ContentSize& size, unsigned extra_per_line)
{
    std::uint64_t extra = size.lines;
    if (extra_per_line != 0 && extra > UINT64_MAX / extra_per_line)
        return UINT64_MAX;
    extra *= extra_per_line;
    return extra > UINT64_MAX - size.bytes ? UINT64_MAX : size.bytes + extra;
}

}  // namespace

FileError write_script_file_with(FileSteps& steps, const char* path, const ContentWriter& write,
                                 const ContentSize& size, const BlockSink& read_back)
{
    FileError error = steps.resolve_target(path);
    if (!error)
        error = steps.check_room(bytes_on_disk(size, steps.extra_bytes_per_line()));
    if (!error)
        error = steps.open_new_file();
    if (!error)
        error = steps.keep_attributes();
    if (!error)
        error = steps.write_content(write);
    if (!error)
        error = steps.make_durable();
    if (!error)
        error = steps.put_in_place();
    if (!error)
        steps.read_back(read_back, read_back_block.data(), read_back_block.size());
    steps.finish();
    return error;
}

FileError write_script_file(const char* path, const ContentWriter& write, const ContentSize& size,
                            const BlockSink& read_back)
{
    std::unique_ptr<FileSteps> steps = platform_file_steps();
    return write_script_file_with(*steps, path, write, size, read_back);
}
