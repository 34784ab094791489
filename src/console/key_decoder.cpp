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

// The key of ESC [ X or ESC O X: the arrows, Home and End.
Key lettered_key(unsigned char byte)
{
    switch (byte) {
    case 'A':
        return KEY_UP;
    case 'B':
        return KEY_DOWN;
    case 'H':
        return KEY_HOME;
    case 'F':
        return KEY_END;
    default:
        return KEY_OTHER;
    }
}

// The key of ESC [ N ~: Home and End as the VT220 and rxvt number them,
// PageUp and PageDown.
Key numbered_key(int number)
{
    switch (number) {
    case 1:
    case 7:
        return KEY_HOME;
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
        return KEY_OTHER;
    }
}

// Final byte of ESC [ ... : only the bare forms (ESC [ A, B, H and F) are
// the arrows, Home and End, and ESC [ N ~ with a number alone the keys it
// numbers; with other parameters (modifiers, say) the sequence is another
// key.
Key decode_csi(KeyDecoder& decoder, unsigned char byte, long long now_ms)
{
    if (byte >= 0x20 && byte <= 0x3f) {  // parameter and intermediate bytes
        decoder.has_params = true;
        bool digit = byte >= '0' && byte <= '9';
        decoder.digits_only = decoder.digits_only && digit;
        if (digit && decoder.number < 1000)
            decoder.number = decoder.number * 10 + (byte - '0');
        return KEY_NONE;
    }
    KeyDecoder ended = decoder;
    if (byte < 0x40 || byte > 0x7e)  // not a final byte: the sequence is broken
        return decode_start(decoder, byte, now_ms);
    decoder = KeyDecoder{};
    if (!ended.has_params)
        return lettered_key(byte);
    return byte == '~' && ended.digits_only ? numbered_key(ended.number) : KEY_OTHER;
}

Key decode_ss3(KeyDecoder& decoder, unsigned char byte, long long now_ms)
{
    if (byte == ESC)  // the sequence was cut short; a new one begins
        return decode_start(decoder, byte, now_ms);
    decoder = KeyDecoder{};
    return lettered_key(byte);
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

bool key_pending(const KeyDecoder& decoder)
{
    return decoder.stage != KeyDecoder::START;
}
