// Turns the bytes a terminal sends into the few keys the menu knows.
#pragma once

enum Key {
    KEY_NONE,  // no key yet: the byte began or continued a sequence
    KEY_UP,
    KEY_DOWN,
    KEY_BACK,
    KEY_OTHER,  // any other key or sequence; the menu drops it
};

// Where the decoder stands inside an escape sequence. Zero-initialised means
// "between keys".
struct KeyDecoder {
    enum Stage { START, ESCAPE, CSI, SS3 } stage = START;
    bool has_params = false;  // a CSI sequence carried parameter bytes
};

// Feeds one byte; returns the key it completes, or KEY_NONE while a
// sequence is still open. Depends on nothing but the decoder and the byte.
Key decode_key(KeyDecoder& decoder, unsigned char byte);

// True while a sequence is open (after ESC, ESC [ or ESC O).
bool key_pending(const KeyDecoder& decoder);
