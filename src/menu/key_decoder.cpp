#include "menu/key_decoder.h"

namespace {

constexpr unsigned char ESC = 0x1b;
constexpr unsigned char DEL = 0x7f;
constexpr unsigned char BS = 0x08;

Key decode_start(KeyDecoder& decoder, unsigned char byte)
{
    if (byte == ESC) {
        decoder.stage = KeyDecoder::ESCAPE;
        return KEY_NONE;
    }
    if (byte == DEL || byte == BS)
        return KEY_BACK;
    return KEY_OTHER;
}

// Final byte of ESC [ ... : only the bare forms ESC [ A and ESC [ B are arrows;
// with parameters (modifiers, say) the sequence is another key.
Key decode_csi(KeyDecoder& decoder, unsigned char byte)
{
    if (byte >= 0x20 && byte <= 0x3f) {  // parameter and intermediate bytes
        decoder.has_params = true;
        return KEY_NONE;
    }
    bool bare = !decoder.has_params;
    decoder = KeyDecoder{};
    if (byte < 0x40 || byte > 0x7e)  // not a final byte: the sequence is broken
        return decode_start(decoder, byte);
    if (bare && byte == 'A')
        return KEY_UP;
    if (bare && byte == 'B')
        return KEY_DOWN;
    return KEY_OTHER;
}

Key decode_ss3(KeyDecoder& decoder, unsigned char byte)
{
    decoder = KeyDecoder{};
    if (byte == 'A')
        return KEY_UP;
    if (byte == 'B')
        return KEY_DOWN;
    return KEY_OTHER;
}

}  // namespace

Key decode_key(KeyDecoder& decoder, unsigned char byte)
{
    switch (decoder.stage) {
    case KeyDecoder::ESCAPE:
        if (byte == '[') {
            decoder.stage = KeyDecoder::CSI;
            decoder.has_params = false;
            return KEY_NONE;
        }
        if (byte == 'O') {
            decoder.stage = KeyDecoder::SS3;
            return KEY_NONE;
        }
        // A lone Escape key; the byte after it is a key of its own.
        decoder = KeyDecoder{};
        return decode_start(decoder, byte);
    case KeyDecoder::CSI:
        return decode_csi(decoder, byte);
    case KeyDecoder::SS3:
        return decode_ss3(decoder, byte);
    case KeyDecoder::START:
        break;
    }
    return decode_start(decoder, byte);
}

bool key_pending(const KeyDecoder& decoder)
{
    return decoder.stage != KeyDecoder::START;
}
