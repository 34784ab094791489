#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "key_decoder.h"

namespace {

// Gives every byte the time 0, so that the wait after an escape never runs out. KEY_NONE means
// that a byte completed no key and is left out. The decoder belongs to the caller, so a sequence
// left open here goes on in the next call.
std::vector<Key> decode_all(KeyDecoder& decoder, const std::string& bytes)
{
    std::vector<Key> keys;
    for (unsigned char byte : bytes) {
        Key key = decode_key(decoder, byte, 0);
        if (key != KEY_NONE)
            keys.push_back(key);
    }
    return keys;
}

struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<Key> keys;
};

const std::vector<KeyCase> KEY_CASES = {
    {"csi up", "\x1b[A", {KEY_UP}},
    {"csi down", "\x1b[B", {KEY_DOWN}},
    {"ss3 up", "\x1bOA", {KEY_UP}},
    {"ss3 down", "\x1bOB", {KEY_DOWN}},
    {"delete is backspace", "\x7f", {KEY_BACK}},
    {"bs is backspace", "\x08", {KEY_BACK}},
    {"several keys", "\x1b[B\x1b[B\x1b[A\x7f", {KEY_DOWN, KEY_DOWN, KEY_UP, KEY_BACK}},
    {"right and left are keys by their ids", "\x1b[C\x1b[D", {KEY_CODED, KEY_CODED}},
    {"modified up is another key", "\x1b[1;5A", {KEY_OTHER}},
    {"delete key sequence", "\x1b[3~", {KEY_CODED}},
    {"function key ss3", "\x1bOP", {KEY_CODED}},
    {"letters and enter", "a\n", {KEY_OTHER, KEY_OTHER}},
    {"q in either case quits", "qQp", {KEY_QUIT, KEY_QUIT, KEY_OTHER}},
    {"the escape key numbered", "\x1b[27~", {KEY_ESCAPE}},
    {"lone escape then backspace", "\x1b\x7f", {KEY_BACK}},
    {"lone escape then down", "\x1b\x1b[B", {KEY_DOWN}},
    {"escape then letter", "\x1bx\x1b[A", {KEY_OTHER, KEY_UP}},
    {"broken csi then backspace", "\x1b[\x7f", {KEY_BACK}},
    {"bracket and letter alone are text", "[A", {KEY_OTHER, KEY_OTHER}},
    {"nul byte", std::string(1, '\0'), {KEY_OTHER}},
    {"cut ss3 then down", "\x1bO\x1b[B", {KEY_DOWN}},
    {"cut ss3 then up", "\x1bO\x1bOA", {KEY_UP}},
    {"cut csi then down", "\x1b[1;\x1b[B", {KEY_DOWN}},
    {"home and end, bare", "\x1b[H\x1b[F", {KEY_HOME, KEY_END}},
    {"home and end, ss3", "\x1bOH\x1bOF", {KEY_HOME, KEY_END}},
    {"home and end, vt220", "\x1b[1~\x1b[4~", {KEY_HOME, KEY_END}},
    {"home and end, rxvt", "\x1b[7~\x1b[8~", {KEY_HOME, KEY_END}},
    {"page up and page down", "\x1b[5~\x1b[6~", {KEY_PAGE_UP, KEY_PAGE_DOWN}},
    {"modified home and page keys are other keys",
     "\x1b[1;5H\x1b[5;5~\x1b[55~",
     {KEY_OTHER, KEY_OTHER, KEY_OTHER}},
    {"modified function keys other than shift are other keys",
     "\x1b[1;5P\x1b[15;3~",
     {KEY_OTHER, KEY_OTHER}},
    {"a number on another final is another key", "\x1b[5A\x1b[6H", {KEY_OTHER, KEY_OTHER}},
    {"a leading zero is still the number", "\x1b[05~", {KEY_PAGE_UP}},
    {"a number too long for a key is another key", "\x1b[99999999999995~", {KEY_OTHER}},
};

// GoogleTest finds this by the type's namespace, so it has to stay in the same one as KeyCase;
// failures then show the case's name instead of its raw bytes.
void PrintTo(const KeyCase& key_case, std::ostream* out)
{
    *out << key_case.name;
}

class KeyDecoderTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoderTest, DecodesWholeSequence)
{
    KeyDecoder decoder;
    EXPECT_EQ(decode_all(decoder, GetParam().bytes), GetParam().keys);
    EXPECT_FALSE(key_pending(decoder));
}

// The same bytes split at every point, as two reads, give the same keys.
TEST_P(KeyDecoderTest, DecodesAcrossReads)
{
    const std::string& bytes = GetParam().bytes;
    // Runs from 0 to the full size, so an empty read on either side is tried too: the three bytes
    // of \x1b[A are cut in four ways. Each cut needs a fresh decoder, or state could leak from one
    // to the next.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        KeyDecoder decoder;
        std::vector<Key> keys = decode_all(decoder, bytes.substr(0, cut));
        std::vector<Key> rest = decode_all(decoder, bytes.substr(cut));
        keys.insert(keys.end(), rest.begin(), rest.end());
        EXPECT_EQ(keys, GetParam().keys) << "cut after " << cut << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, KeyDecoderTest, testing::ValuesIn(KEY_CASES),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             // GoogleTest takes only letters, digits and underscores here and
                             // wants each name once. "csi up" becomes csi_up, so two cases must
                             // differ in more than their punctuation.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(KeyDecoder, EscapeIsPendingUntilTheSequenceEnds)
{
    KeyDecoder decoder;
    EXPECT_EQ(decode_key(decoder, 0x1b, 0), KEY_NONE);
    EXPECT_TRUE(key_pending(decoder));
    EXPECT_EQ(decode_key(decoder, '[', 0), KEY_NONE);
    EXPECT_TRUE(key_pending(decoder));
    EXPECT_EQ(decode_key(decoder, 'B', 0), KEY_DOWN);
    EXPECT_FALSE(key_pending(decoder));
}

// Bytes fed with the times they arrived at (in milliseconds), and the
// times at which the caller found nothing more to read.
struct TimedByte {
    int byte;  // -1: no byte came by this time
    long long at_ms;
};

struct TimedCase {
    const char* name;
    std::vector<TimedByte> input;
    std::vector<Key> keys;
};

// Runs all steps through one decoder. A step without a byte goes to decode_timeout, as when a
// caller has waited and found nothing to read.
std::vector<Key> decode_timed(const std::vector<TimedByte>& input)
{
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (const TimedByte& step : input) {
        Key key = step.byte < 0
                      ? decode_timeout(decoder, step.at_ms)
                      : decode_key(decoder, static_cast<unsigned char>(step.byte), step.at_ms);
        if (key != KEY_NONE)
            keys.push_back(key);
    }
    return keys;
}

TEST(KeyDecoder, LoneEscapeEndsAfterTheWait)
{
    // The first millisecond past the wait. At exactly ESCAPE_WAIT_MS a sequence is still in time,
    // as the second and third cases show.
    const long long late = ESCAPE_WAIT_MS + 1;
    // The wait counts from the escape, not from the latest byte. In the half csi, begun at 100,
    // the timeout at 100 + late is one past the wait, though only ESCAPE_WAIT_MS after the '['. It
    // ends as KEY_OTHER, since KEY_ESCAPE is for an escape with nothing after it.
    const std::vector<TimedCase> cases = {
        {"escape alone", {{0x1b, 0}, {-1, late}}, {KEY_ESCAPE}},
        {"not yet timed out", {{0x1b, 0}, {-1, ESCAPE_WAIT_MS}}, {}},
        {"sequence in time", {{0x1b, 0}, {'[', 10}, {'B', ESCAPE_WAIT_MS}}, {KEY_DOWN}},
        {"rest of sequence too late",
         {{0x1b, 0}, {'[', late}, {'B', late}},
         {KEY_OTHER, KEY_OTHER}},
        {"half a csi times out", {{0x1b, 100}, {'[', 101}, {-1, 100 + late}}, {KEY_OTHER}},
        {"timeout between keys does nothing",
         {{'x', 0}, {-1, 1000}, {0x7f, 1001}},
         {KEY_OTHER, KEY_BACK}},
    };
    for (const TimedCase& c : cases)
        EXPECT_EQ(decode_timed(c.input), c.keys) << c.name;
}

TEST(KeyDecoder, WaitTellsHowLongTheSequenceMayTake)
{
    KeyDecoder decoder;
    // With nothing pending there is no limit to wait for, which is told by -1.
    EXPECT_EQ(decode_wait_ms(decoder, 5), -1);
    decode_key(decoder, 0x1b, 100);
    // One more than the wait, because the escape times out only once the wait has been passed. At
    // 130, 30 ms are gone, and ESCAPE_WAIT_MS + 1 - 30 leaves ESCAPE_WAIT_MS - 29.
    EXPECT_EQ(decode_wait_ms(decoder, 100), ESCAPE_WAIT_MS + 1);
    EXPECT_EQ(decode_wait_ms(decoder, 130), ESCAPE_WAIT_MS - 29);
    // Long overdue gives 0 and not a negative number, which could be mistaken for the -1 of no
    // limit.
    EXPECT_EQ(decode_wait_ms(decoder, 1000), 0);
    // The timeout gives the key and also clears the pending escape, so the wait is without limit
    // again.
    EXPECT_EQ(decode_timeout(decoder, 1000), KEY_ESCAPE);
    EXPECT_EQ(decode_wait_ms(decoder, 1000), -1);
}

}  // namespace

namespace {

// The ids of the keys that type no text, as each kind of terminal (and a
// console, passed on by its virtual-key code) sends them.
struct CodedCase {
    const char* name;
    std::string bytes;
    std::vector<int> ids;
};

const std::vector<CodedCase> CODED_CASES = {
    {"arrows left and right", "\x1b[D\x1b[C\x1bOD\x1bOC", {37, 39, 37, 39}},
    {"insert and delete", "\x1b[2~\x1b[3~", {45, 46}},
    {"F1 to F4 as ss3 and numbered", "\x1bOP\x1bOS\x1b[11~\x1b[14~", {112, 115, 112, 115}},
    {"F5 to F12 skip the vt220's gaps",
     "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~",
     {116, 117, 121, 122, 123}},
    {"F13 to F20 as rxvt numbers them", "\x1b[25~\x1b[26~\x1b[28~\x1b[34~", {124, 125, 126, 131}},
    {"F13 to F24 as xterm shifts F1 to F12",
     "\x1b[1;2P\x1b[1;2S\x1b[15;2~\x1b[24;2~",
     {124, 127, 128, 135}},
    {"the keypad in its application mode", "\x1bOp\x1bOy\x1bOj\x1bOo", {96, 105, 106, 111}},
    {"a console's key by its virtual-key code", "\x1b[118;0;0;1;0;1_\x1b[101_", {118, 101}},
};

void PrintTo(const CodedCase& coded_case, std::ostream* out)
{
    *out << coded_case.name;
}

class CodedKeyTest : public testing::TestWithParam<CodedCase> {};

TEST_P(CodedKeyTest, GivesEachKeyItsId)
{
    KeyDecoder decoder;
    std::vector<int> ids;
    for (unsigned char byte : GetParam().bytes)
        if (decode_key(decoder, byte, 0) == KEY_CODED)
            ids.push_back(decoder.key_id);
    EXPECT_EQ(ids, GetParam().ids);
    EXPECT_FALSE(key_pending(decoder));
}

INSTANTIATE_TEST_SUITE_P(Keys, CodedKeyTest, testing::ValuesIn(CODED_CASES));

TEST(KeyDecoder, NoConsoleKeyPastTheIdsOrWithoutOne)
{
    KeyDecoder decoder;
    for (std::string bytes : {"\x1b[255_", "\x1b[0_", "\x1b[;1_", "\x1b[16~", "\x1b[22~"})
        EXPECT_EQ(decode_all(decoder, bytes), std::vector<Key>{KEY_OTHER}) << bytes.substr(1);
}

TEST(KeyDecoder, KeypadKeysTypeTheirText)
{
    EXPECT_EQ(std::string({keypad_text(96), keypad_text(101), keypad_text(105), keypad_text(106),
                           keypad_text(108), keypad_text(111)}),
              "059*,/");
    EXPECT_EQ(keypad_text(95), '\0');
    EXPECT_EQ(keypad_text(112), '\0');
}

}  // namespace
