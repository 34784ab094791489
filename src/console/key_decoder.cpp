#include "key_decoder.h"

namespace {

constexpr unsigned char ESC = 0x1b;
constexpr unsigned char DEL = 0x7f;
constexpr unsigned char BS = 0x08;

Key decode_start(KeyDecoder& decoder, unsigned char byte, long long now_ms)
{
    decoder = KeyDecoder{};
    if (byte == ESC) {
        decoder.stage = KeyDecoder::ESCAPE;
        decoder.opened_at_ms = now_ms;
        return KEY_NONE;
    }
    if (byte == DEL || byte == BS)
        return KEY_BACK;
    if (byte == 'q' || byte == 'Q')
        return KEY_QUIT;
    return KEY_OTHER;
}

// A key that types no text, by its id.
Key coded(KeyDecoder& decoder, int key_id)
{
    decoder.key_id = key_id;
    return KEY_CODED;
}

// The key of ESC [ X or ESC O X: the arrows, Home and End.
Key lettered_key(KeyDecoder& decoder, unsigned char byte)
{
    switch (byte) {
    case 'A':
        return KEY_UP;
    case 'B':
        return KEY_DOWN;
    case 'C':
        return coded(decoder, ID_RIGHT);
    case 'D':
        return coded(decoder, ID_LEFT);
    case 'H':
        return KEY_HOME;
    case 'F':
        return KEY_END;
    default:
        return KEY_OTHER;
    }
}

// The function key that xterm numbers N in ESC [ N ~ (F1 to F12, with the
// gaps of the VT220's numbering, and rxvt's F13 to F20 after them).
int numbered_function_key(int number)
{
    static const int NUMBERS[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                  23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
    for (int at = 0; at < static_cast<int>(sizeof NUMBERS / sizeof NUMBERS[0]); ++at)
        if (NUMBERS[at] == number)
            return ID_F1 + at;
    return 0;
}

// The key of ESC [ N ~: Home and End as the VT220 and rxvt number them,
// Insert, Delete, PageUp, PageDown and the function keys.
Key numbered_key(KeyDecoder& decoder, int number)
{
    switch (number) {
    case 1:
    case 7:
        return KEY_HOME;
    case 2:
        return coded(decoder, ID_INSERT);
    case 3:
        return coded(decoder, ID_DELETE);
    case 4:
    case 8:
        return KEY_END;
    case 5:
        return KEY_PAGE_UP;
    case 6:
        return KEY_PAGE_DOWN;
    case 27:  // the Escape key, as a console tells it (and xterm's modifyOtherKeys)
        return KEY_ESCAPE;
    default:
        int function_key = numbered_function_key(number);
        return function_key != 0 ? coded(decoder, function_key) : KEY_OTHER;
    }
}

// Shift and a function key, as xterm sends F13 to F24: ESC [ 1 ; 2 P to S
// for F13 to F16, ESC [ N ; 2 ~ for F17 to F24 (N as F5 to F12 number it).
Key shifted_function_key(KeyDecoder& decoder, const KeyDecoder& ended, unsigned char final_byte)
{
    if (ended.separators != 1 || ended.second != 2)
        return KEY_OTHER;
    if (ended.number == 1 && final_byte >= 'P' && final_byte <= 'S')
        return coded(decoder, ID_F13 + (final_byte - 'P'));
    int function_key = final_byte == '~' ? numbered_function_key(ended.number) : 0;
    if (function_key >= ID_F1 + 4 && function_key < ID_F13)
        return coded(decoder, ID_F17 + (function_key - (ID_F1 + 4)));
    return KEY_OTHER;
}

// ESC [ Vk ; ... _: a key as a console reports it, by its virtual-key code
// (the form Windows's own terminal uses to pass console keys on).
Key console_key(KeyDecoder& decoder, const KeyDecoder& ended)
{
    if (ended.number >= 1 && ended.number <= ID_LAST && ended.separators <= 5)
        return coded(decoder, ended.number);
    return KEY_OTHER;
}

// Final byte of ESC [ ... : the bare forms (ESC [ A, B, C, D, H and F) are
// the arrows, Home and End, and ESC [ N ~ with a number alone the keys it
// numbers; the shifted function keys and a console's keys have their own
// forms; with other parameters (modifiers, say) the sequence is another key.
Key final_csi_key(KeyDecoder& decoder, const KeyDecoder& ended, unsigned char byte)
{
    if (!ended.has_params)
        return lettered_key(decoder, byte);
    if (byte == '_')
        return console_key(decoder, ended);
    if (ended.separators > 0)
        return shifted_function_key(decoder, ended, byte);
    return byte == '~' && ended.digits_only ? numbered_key(decoder, ended.number) : KEY_OTHER;
}

Key decode_csi(KeyDecoder& decoder, unsigned char byte, long long now_ms)
{
    if (byte >= 0x20 && byte <= 0x3f) {  // parameter and intermediate bytes
        decoder.has_params = true;
        bool digit = byte >= '0' && byte <= '9';
        if (byte == ';')
            ++decoder.separators;
        else
            decoder.digits_only = decoder.digits_only && digit;
        int& number = decoder.separators == 0 ? decoder.number : decoder.second;
        if (digit && decoder.separators <= 1 && number < 1000)
            number = number * 10 + (byte - '0');
        return KEY_NONE;
    }
    KeyDecoder ended = decoder;
    if (byte < 0x40 || byte > 0x7e)  // not a final byte: the sequence is broken
        return decode_start(decoder, byte, now_ms);
    decoder = KeyDecoder{};
    return final_csi_key(decoder, ended, byte);
}

// ESC O X: the arrows, Home and End, F1 to F4, and the numeric keypad as
// a terminal sends it in its application mode (ESC O p for its 0).
Key decode_ss3(KeyDecoder& decoder, unsigned char byte, long long now_ms)
{
    if (byte == ESC)  // the sequence was cut short; a new one begins
        return decode_start(decoder, byte, now_ms);
    decoder = KeyDecoder{};
    if (byte >= 'P' && byte <= 'S')
        return coded(decoder, ID_F1 + (byte - 'P'));
    if (byte >= 'p' && byte <= 'y')
        return coded(decoder, ID_KEYPAD_0 + (byte - 'p'));
    if (byte >= 'j' && byte <= 'o')  // * + , - . /
        return coded(decoder, ID_KEYPAD_0 + 10 + (byte - 'j'));
    return lettered_key(decoder, byte);
}

bool timed_out(const KeyDecoder& decoder, long long now_ms)
{
    return key_pending(decoder) && now_ms - decoder.opened_at_ms > ESCAPE_WAIT_MS;
}

}  // namespace

Key decode_key(KeyDecoder& decoder, unsigned char byte, long long now_ms)
{
    if (timed_out(decoder, now_ms))
        decoder = KeyDecoder{};
    switch (decoder.stage) {
    case KeyDecoder::ESCAPE:
        if (byte == '[') {
            decoder.stage = KeyDecoder::CSI;
            decoder.has_params = false;
            decoder.digits_only = true;
            decoder.number = 0;
            return KEY_NONE;
        }
        if (byte == 'O') {
            decoder.stage = KeyDecoder::SS3;
            return KEY_NONE;
        }
        // A lone Escape key; the byte after it is a key of its own.
        return decode_start(decoder, byte, now_ms);
    case KeyDecoder::CSI:
        return decode_csi(decoder, byte, now_ms);
    case KeyDecoder::SS3:
        return decode_ss3(decoder, byte, now_ms);
    case KeyDecoder::START:
        break;
    }
    return decode_start(decoder, byte, now_ms);
}

Key decode_timeout(KeyDecoder& decoder, long long now_ms)
{
    if (!timed_out(decoder, now_ms))
        return KEY_NONE;
    bool lone_escape = decoder.stage == KeyDecoder::ESCAPE;
    decoder = KeyDecoder{};
    return lone_escape ? KEY_ESCAPE : KEY_OTHER;
}

long long decode_wait_ms(const KeyDecoder& decoder, long long now_ms)
{
    if (!key_pending(decoder))
        return -1;
    long long left = decoder.opened_at_ms + ESCAPE_WAIT_MS + 1 - now_ms;
    return left > 0 ? left : 0;
}

char keypad_text(int key_id)
{
    if (key_id < ID_KEYPAD_0 || key_id > ID_KEYPAD_LAST)
        return '\0';
    return "0123456789*+,-./"[key_id - ID_KEYPAD_0];
}

bool key_pending(const KeyDecoder& decoder)
{
    return decoder.stage != KeyDecoder::START;
}
