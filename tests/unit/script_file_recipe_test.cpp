// The file recipe with its steps faked: a failure at any step keeps the
// earlier file and leaves nothing beside it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "script_file/script_file.h"
#include "script_file_steps.h"

namespace {

constexpr int FAILED = 28;  // any system error code

// A folder in memory, holding the earlier script, with a new file beside it
// while the recipe runs.
class FakeSteps : public FileSteps {
public:
    // The name has to be spelled as the step passes it to step(), "put_in_place" for one. A name
    // that matches no step lets the whole recipe succeed.
    explicit FakeSteps(std::string failing_step) : failing_(std::move(failing_step)) {}

    std::map<std::string, std::string> folder = {{"gen_script-1.txt", "earlier\n"}};
    std::vector<std::string> steps;
    std::uint64_t room_asked = 0;
    std::uint64_t room_there = UINT64_MAX;  // what room() says
    // Names another run takes between the folder's listing and the backup.
    std::vector<std::string> taken_meanwhile;

    FileError resolve_target(const char* path) override
    {
        target_ = path;
        return step("resolve_target");
    }
    const std::string& target() const override { return target_; }
    bool replaces_earlier() const override { return folder.count(target_) != 0; }
    std::string target_name() const override { return target_; }
    std::vector<std::string> names_beginning(const std::string& prefix) override
    {
        std::vector<std::string> names;
        for (const auto& [name, content] : folder)
            if (name.rfind(prefix, 0) == 0)
                names.push_back(name);
        return names;
    }
    FileError check_name(const std::string&) override { return step("check_name"); }
    FileError keep_earlier_as(const std::string& path, bool replace) override
    {
        if (FileError error = step("keep_earlier_as"))
            return error;
        for (const std::string& name : taken_meanwhile)
            folder[name] = "another run's\n";
        taken_meanwhile.clear();
        if (!replace && folder.count(path) != 0)
            return FileError{NAME_TAKEN, "taken"};
        folder[path] = folder[target_];
        return {};
    }
    unsigned extra_per_line = 1;
    unsigned extra_bytes_per_line() const override { return extra_per_line; }
    std::uint64_t room() override { return room_there; }
    FileError check_room(std::uint64_t bytes) override
    {
        room_asked = bytes;
        return step("check_room");
    }
    FileError open_new_file() override
    {
        if (FileError error = step("open_new_file"))
            return error;
        folder[NEW_FILE] = "";
        return {};
    }
    FileError keep_attributes() override { return step("keep_attributes"); }
    FileError write_content(const ContentWriter& write) override
    {
        std::stringbuf content;
        write(content);
        folder[NEW_FILE] = content.str();
        return step("write_content");
    }
    FileError make_durable() override { return step("make_durable"); }
    FileError put_in_place() override
    {
        if (FileError error = step("put_in_place"))
            return error;
        folder[target_] = folder[NEW_FILE];
        folder.erase(NEW_FILE);
        return {};
    }
    void read_back(const BlockSink& read_back, char*, std::size_t) override
    {
        steps.emplace_back("read_back");
        const std::string& content = folder[target_];
        read_back(content.data(), content.size());
    }
    void finish() override
    {
        steps.emplace_back("finish");
        folder.erase(NEW_FILE);
    }

private:
    static constexpr const char* NEW_FILE = ".gen_script-1.txt.tmp";

    FileError step(const char* name)
    {
        // Recorded before the outcome is decided, so a failing step is itself in the list.
        steps.emplace_back(name);
        return failing_ == name ? FileError{FAILED, "it failed"} : FileError{};
    }

    std::string failing_;
    std::string target_;
};

// The order without a backup but with make_durable, which is what default WriteOptions give. The
// last two entries cannot fail in the fake, and the failure test relies on them standing at the
// end.
const std::vector<std::string> ALL_STEPS = {"resolve_target",  "check_room",    "open_new_file",
                                            "keep_attributes", "write_content", "make_durable",
                                            "put_in_place",    "read_back",     "finish"};

FileError write_with(FakeSteps& steps, std::string& read_back, ContentSize size = {12, 2},
                     const WriteOptions& options = {})
{
    return write_script_file_with(
        steps, "gen_script-1.txt", [](std::streambuf& sink) { sink.sputn("new\nscript\n", 11); },
        [size](std::uint64_t) { return size; },
        [&](const char* data, std::size_t count) { read_back.append(data, count); }, options);
}

TEST(ScriptFileRecipe, RunsEveryStepInOrderAndShowsTheNewFile)
{
    FakeSteps steps("");
    std::string read_back;
    EXPECT_FALSE(write_with(steps, read_back));
    EXPECT_EQ(steps.steps, ALL_STEPS);
    // The whole map is compared, so a new file left behind or a backup nobody asked for would show
    // too.
    EXPECT_EQ(steps.folder,
              (std::map<std::string, std::string>{{"gen_script-1.txt", "new\nscript\n"}}));
    EXPECT_EQ(read_back, "new\nscript\n");
    EXPECT_EQ(steps.room_asked, 14u);  // the bytes, and one more for each line end
}

TEST(ScriptFileRecipe, TheContentIsSizedAsFarAsTheTargetsRoom)
{
    FakeSteps steps("");
    steps.room_there = 1000;
    std::uint64_t most_given = 0;
    std::string read_back;
    FileError error = write_script_file_with(
        steps, "gen_script-1.txt", [](std::streambuf&) {},
        [&](std::uint64_t most) {
            most_given = most;
            return ContentSize{most + 1, 0};  // past it: how far past is not worked out
        },
        [&](const char* data, std::size_t count) { read_back.append(data, count); });
    EXPECT_EQ(most_given, 1000u);
    EXPECT_EQ(steps.room_asked, 1001u);
    EXPECT_FALSE(error);  // the fake's check_room() refuses nothing itself
}

TEST(ScriptFileRecipe, TheRoomAskedForStopsAtTheMostItCanSay)
{
    constexpr std::uint64_t MOST = UINT64_MAX;
    struct Case {
        ContentSize size;
        unsigned extra_per_line;
        std::uint64_t asked;
    };
    // The request is bytes + lines * extra, held at the largest 64-bit value. (MOST - 1) + 1
    // reaches that value exactly, and (MOST - 2) + 1 stays one below it. 2^63 lines at 2 extra
    // bytes overflow before the bytes are added, so the product needs its own check. With 0 extra
    // bytes the line count has no effect, however large.
    const Case cases[] = {
        {{3ULL << 62, 1ULL << 62}, 1, MOST},  // exactly 2^64: no wrap to 0
        {{MOST - 1, 1}, 1, MOST},
        {{MOST - 2, 1}, 1, MOST - 1},
        {{0, (MOST >> 1) + 1}, 2, MOST},  // the line ends' product alone is too large
        {{5, MOST}, 0, 5},
        {{MOST, MOST}, 2, MOST},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(testing::Message() << one.size.bytes << " bytes, " << one.size.lines
                                        << " lines, " << one.extra_per_line);
        FakeSteps steps("");
        steps.extra_per_line = one.extra_per_line;
        std::string read_back;
        write_with(steps, read_back, one.size);
        EXPECT_EQ(steps.room_asked, one.asked);
    }
}

TEST(ScriptFileRecipe, AFailedStepKeepsTheEarlierFileAndLeavesNothing)
{
    for (std::size_t failing = 0; failing < ALL_STEPS.size() - 2; ++failing) {
        const std::string& name = ALL_STEPS[failing];
        SCOPED_TRACE(name);
        FakeSteps steps(name);
        std::string read_back;
        FileError error = write_with(steps, read_back);
        EXPECT_EQ(error.code, FAILED);
        EXPECT_EQ(error.message, "it failed");
        EXPECT_EQ(steps.folder,
                  (std::map<std::string, std::string>{{"gen_script-1.txt", "earlier\n"}}));
        EXPECT_EQ(read_back, "");
        // No step after the failed one but letting go of the new file.
        std::vector<std::string> expected(ALL_STEPS.begin(),
                                          ALL_STEPS.begin() + static_cast<long>(failing) + 1);
        // For failing = 2 this is resolve_target, check_room, open_new_file, finish. The last is
        // expected even when resolve_target failed and no new file was opened.
        expected.emplace_back("finish");
        EXPECT_EQ(steps.steps, expected);
    }
}

TEST(ScriptFileRecipe, BackupNamesAreGnuOnes)
{
    struct Case {
        BackupControl control;
        std::string suffix;
        std::vector<std::string> numbered;
        std::string name;
    };
    // BACKUP_SIMPLE adds the suffix and ignores numbered names. BACKUP_NUMBERED takes one more
    // than the highest number, so 1, 3 and 10 give 11 and gaps stay open. BACKUP_EXISTING does the
    // same once a numbered backup exists and is simple otherwise. Twenty nines do not fit in 64
    // bits, so a plain integer cannot do the counting.
    const Case cases[] = {
        {BACKUP_SIMPLE, "~", {"f.~4~"}, "d/f~"},
        {BACKUP_SIMPLE, ".bak", {}, "d/f.bak"},
        {BACKUP_NUMBERED, "~", {}, "d/f.~1~"},
        {BACKUP_NUMBERED, "~", {"f.~1~", "f.~3~", "f.~10~"}, "d/f.~11~"},
        {BACKUP_EXISTING, "~", {}, "d/f~"},
        {BACKUP_EXISTING, "~", {"f.~2~"}, "d/f.~3~"},
        // A number of any length, compared as a number.
        {BACKUP_NUMBERED, "~", {"f.~999999999~", "f.~99999999~"}, "d/f.~1000000000~"},
        {BACKUP_EXISTING, "~", {"f.~99999999999999999999~"}, "d/f.~100000000000000000000~"},
        {BACKUP_NUMBERED, "~", {"f.~12~", "f.~9~", "f.~110~", "f.~21~"}, "d/f.~111~"},
        // No number, or one with a leading zero or a sign: none of these is
        // a numbered backup.
        {BACKUP_EXISTING, "~", {"f.~~", "f.~0~", "f.~01~", "f.~1x~", "f.~-1~", "f.~1~x"}, "d/f~"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        // The listed names have no folder part, so backup_name gets both the path, to build its
        // result, and the bare name, to match the list.
        EXPECT_EQ(backup_name("d/f", "f", Backup{one.control, one.suffix}, one.numbered), one.name);
    }
}

TEST(ScriptFileRecipe, TheBackupIsLinkedJustBeforeTheNewFileTakesItsPlace)
{
    FakeSteps steps("");
    steps.folder["gen_script-1.txt.~1~"] = "older\n";
    std::string read_back;
    std::string kept_as;
    WriteOptions options{true, Backup{BACKUP_EXISTING, "~"}, &kept_as};
    EXPECT_FALSE(write_with(steps, read_back, {12, 2}, options));
    // The backup's name is checked before room is asked for or a file opened. The link waits until
    // the new content is written and durable, so a failure up to then leaves no backup behind.
    EXPECT_EQ(steps.steps, (std::vector<std::string>{
                               "resolve_target", "check_name", "check_room", "open_new_file",
                               "keep_attributes", "write_content", "make_durable",
                               "keep_earlier_as", "put_in_place", "read_back", "finish"}));
    EXPECT_EQ(steps.folder,
              (std::map<std::string, std::string>{{"gen_script-1.txt", "new\nscript\n"},
                                                  {"gen_script-1.txt.~1~", "older\n"},
                                                  {"gen_script-1.txt.~2~", "earlier\n"}}));
    EXPECT_EQ(kept_as, "gen_script-1.txt.~2~");
}

TEST(ScriptFileRecipe, ANumberedBackupTakenMeanwhileIsNeverReplaced)
{
    FakeSteps steps("");
    steps.folder["gen_script-1.txt.~1~"] = "older\n";
    // The listing shows just ~1~, so the recipe first tries ~2~. By then both names are taken, and
    // it has to go on until it reaches ~4~.
    steps.taken_meanwhile = {"gen_script-1.txt.~2~", "gen_script-1.txt.~3~"};
    std::string read_back;
    std::string kept_as;
    WriteOptions options{true, Backup{BACKUP_NUMBERED, "~"}, &kept_as};
    EXPECT_FALSE(write_with(steps, read_back, {12, 2}, options));
    EXPECT_EQ(steps.folder,
              (std::map<std::string, std::string>{{"gen_script-1.txt", "new\nscript\n"},
                                                  {"gen_script-1.txt.~1~", "older\n"},
                                                  {"gen_script-1.txt.~2~", "another run's\n"},
                                                  {"gen_script-1.txt.~3~", "another run's\n"},
                                                  {"gen_script-1.txt.~4~", "earlier\n"}}));
    EXPECT_EQ(kept_as, "gen_script-1.txt.~4~");
}

TEST(ScriptFileRecipe, AFailureAroundTheBackupLeavesTheEarlierFileWhole)
{
    struct Case {
        const char* failing;
        std::map<std::string, std::string> left;
    };
    const Case cases[] = {
        {"check_name", {{"gen_script-1.txt", "earlier\n"}}},
        {"keep_earlier_as", {{"gen_script-1.txt", "earlier\n"}}},
        // Made, and then the new file could not take the earlier one's place:
        // the earlier file is under both names.
        {"put_in_place", {{"gen_script-1.txt", "earlier\n"}, {"gen_script-1.txt~", "earlier\n"}}},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.failing);
        FakeSteps steps(one.failing);
        std::string read_back;
        std::string kept_as;
        WriteOptions options{true, Backup{BACKUP_SIMPLE, "~"}, &kept_as};
        FileError error = write_with(steps, read_back, {12, 2}, options);
        EXPECT_EQ(error.code, FAILED);
        // What failed is named: the backup, or the script.
        EXPECT_EQ(failure_text("gen_script-1.txt", error),
                  std::string(one.failing) == "put_in_place"
                      ? "cannot write gen_script-1.txt: it failed"
                      : "cannot keep the earlier script as gen_script-1.txt~: it failed");
        EXPECT_EQ(steps.folder, one.left);
        // Empty even in the put_in_place case, where the backup does exist: a caller is told of a
        // backup once the whole write has succeeded.
        EXPECT_EQ(kept_as, "");
    }
}

TEST(ScriptFileRecipe, NoBackupWithoutAnEarlierFileAndNoFlushUnlessDurable)
{
    FakeSteps steps("");
    // With nothing to replace, neither check_name nor keep_earlier_as is called, although a
    // numbered backup is asked for.
    steps.folder.clear();
    std::string read_back;
    std::string kept_as;
    // The first member is what calls for make_durable; false drops that step and leaves the rest
    // of the order as it was.
    WriteOptions options{false, Backup{BACKUP_NUMBERED, "~"}, &kept_as};
    EXPECT_FALSE(write_with(steps, read_back, {12, 2}, options));
    EXPECT_EQ(steps.steps, (std::vector<std::string>{
                               "resolve_target", "check_room", "open_new_file", "keep_attributes",
                               "write_content", "put_in_place", "read_back", "finish"}));
    EXPECT_EQ(steps.folder,
              (std::map<std::string, std::string>{{"gen_script-1.txt", "new\nscript\n"}}));
    EXPECT_EQ(kept_as, "");
}

}  // namespace
