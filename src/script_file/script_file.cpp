#include "script_file/script_file.h"

#include <array>

#include "script_file_steps.h"

char* read_back_block()
{
    static std::array<char, READ_BACK_BLOCK> block{};
    return block.data();
}

FileError write_script_file_with(FileSteps& steps, const char* path, const ContentWriter& write,
                                 const ContentSize& size, const BlockSink& read_back)
{
    FileError error = steps.resolve_target(path);
    if (!error)
        error = steps.check_room(size.bytes + size.lines * steps.extra_bytes_per_line());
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
        steps.read_back(read_back);
    steps.finish();
    return error;
}

FileError write_script_file(const char* path, const ContentWriter& write, const ContentSize& size,
                            const BlockSink& read_back)
{
    std::unique_ptr<FileSteps> steps = platform_file_steps();
    return write_script_file_with(*steps, path, write, size, read_back);
}
