#include "kept/kept_file.h"

#include <algorithm>
#include <cstdint>

#include "base/bounded_file.h"
#include "base/line_ends.h"
#include "generators/answer_kinds.h"
#include "generators/generator_name.h"
#include "script_file/script_file.h"
#include "state_folder.h"

namespace {

// Far more than any generator's answers take. The program's own file,
// reached through no link.
constexpr FileBounds KEPT_FILE = {1 << 16, "is larger than 64 KiB, more than kept answers take",
                                  "a file of kept answers", false};

// What the file holds, if it holds kept answers; why not, or nothing when
// none are kept there.
std::optional<std::string> answers_in(const std::string& path, std::optional<KeptAnswers>& answers)
{
    answers.reset();
    if (std::optional<std::string> unfit = check_folders_for(path))
        return *unfit + "; the answers kept there are not used";
    std::string text;
    bool missing = false;
    std::optional<std::string> unread = read_bounded_file(path, text, KEPT_FILE, &missing);
    if (missing)
        return std::nullopt;  // nothing kept yet
    KeptAnswers kept;
    if (!unread)
        unread = parse_kept_answers(text, kept);
    if (unread)
        return path + ": " + *unread + "; the answers kept there are not used";
    answers = std::move(kept);
    return std::nullopt;
}

// The kept file at `path` holds `text` (its line ends aside): looked at
// without parsing it, where it was not read. The folders are checked only
// when it does: a file that differs is written anew, and the writing
// checks them.
bool holds_text(const std::string& path, const std::string& text)
{
    std::string held;
    bool missing = false;  // a missing file is told apart cheaply, and needs no words
    return !read_bounded_file(path, held, KEPT_FILE, &missing) &&
           normalised(std::move(held)) == text && !check_folders_for(path);
}

// Writes the kept file's text at `path`, in folders made for the user (or,
// when `folders_checked`, found fit already in this run).
std::optional<std::string> write_kept_file(const std::string& path, const std::string& text,
                                           bool folders_checked)
{
    if (std::optional<std::string> unfit = folders_checked ? std::nullopt : make_folders_for(path))
        return unfit;
    auto lines = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
    FileError error = write_script_file(
        path.c_str(),
        [&](std::streambuf& sink) {
            sink.sputn(text.data(), static_cast<std::streamsize>(text.size()));
        },
        ContentSize{text.size(), lines}, [](const char*, std::size_t) {},
        WriteOptions{false, {}, nullptr, true});
    if (error)
        return path + ": " + error.message;
    return std::nullopt;
}

}  // namespace

KeptFile kept_file_of(const std::string& name)
{
    KeptFile file;
    file.generator = name;
    if (!is_generator_name(name)) {
        file.problem = "'" + name + "' is no name for a file";
        return file;
    }
    std::string folder = kept_answers_folder(file.problem);
    if (!folder.empty())
        file.path = folder + name + ".toml";
    return file;
}

std::optional<std::string> read_kept_answers(KeptFile& file)
{
    file.read = true;
    file.answers.reset();
    if (file.path.empty())
        return std::nullopt;
    return answers_in(file.path, file.answers);
}

std::optional<std::string> keep_answers(KeptFile& file, const KeptAnswers& now)
{
    if (file.answers && *file.answers == now)
        return std::nullopt;  // kept already
    if (file.path.empty())
        return file.problem;
    std::string text = kept_answers_text(file.generator, now);
    if (!file.read && holds_text(file.path, text))
        return std::nullopt;  // kept already, in the very words it would be
    // Answers read there: the folders were checked on the way.
    std::optional<std::string> failure = write_kept_file(file.path, text, file.answers.has_value());
    if (!failure)
        file.answers = now;
    return failure;
}

Generator with_kept_defaults(const Generator& generator, const KeptAnswers& kept)
{
    Generator offered = generator;
    for (Question& question : offered.questions) {
        const KeptAnswer* one = kept_answer(kept, question.answer);
        Answer fits;
        // A default taken from an earlier answer follows that answer this
        // time, as its generator asks.
        if (one != nullptr && question.default_from == NO_QUESTION &&
            !kept_misfit(question, *one) && !check_answer(question, one->text, fits))
            question.default_text = one->text;
    }
    return offered;
}
