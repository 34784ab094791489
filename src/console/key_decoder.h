// Turns the bytes a terminal (or a pipe) sends into the few keys the menu
// knows. A pure function of the bytes and of the times they arrive at.
#pragma once

enum Key {
    KEY_NONE,  // no key yet: the byte began or continued a sequence
    KEY_UP,
    KEY_DOWN,
    KEY_BACK,
    KEY_HOME,
    KEY_END,
    KEY_PAGE_UP,
    KEY_PAGE_DOWN,
    KEY_QUIT,    // q or Q
    KEY_ESCAPE,  // the Escape key alone
    KEY_CODED,   // another key that types no text: see KeyDecoder::key_id
    KEY_OTHER,   // any other key or sequence; the menu drops it
};

// Key ids, as Windows numbers its virtual keys (and a script's key ids are
// numbered): the keys the decoder gives by their ids, and the bounds of
// their ranges.
enum KeyId : int {
    ID_PAGE_UP = 33,
    ID_PAGE_DOWN = 34,
    ID_END = 35,
    ID_HOME = 36,
    ID_LEFT = 37,
    ID_UP = 38,
    ID_RIGHT = 39,
    ID_DOWN = 40,
    ID_INSERT = 45,
    ID_DELETE = 46,
    ID_KEYPAD_0 = 96,
    ID_KEYPAD_LAST = 111,  // the keypad's '/'
    ID_F1 = 112,
    ID_F13 = 124,
    ID_F17 = 128,
    ID_LAST = 254,
};

// How long the rest of an escape sequence may take to arrive; an Escape
// followed by nothing for longer is the Escape key on its own.
constexpr long long ESCAPE_WAIT_MS = 50;

// Where the decoder stands inside an escape sequence. Value-initialised means
// "between keys".
struct KeyDecoder {
    enum Stage { START, ESCAPE, CSI, SS3 } stage = START;
    bool has_params = false;     // a CSI sequence carried parameter bytes
    bool digits_only = true;     // ... and all of them were digits
    int number = 0;              // which they spell (a key's number in ESC [ N ~)
    int separators = 0;          // the ';' between parameters
    int second = 0;              // the number after the first ';' (a key's modifiers)
    long long opened_at_ms = 0;  // when the open sequence began
    // The key id of the last KEY_CODED, as Windows numbers its virtual
    // keys (and the key ids of a script are numbered): 112 for F1.
    int key_id = 0;
};

// The text a key of the numeric keypad types ('5' for key id 101), or '\0'
// for a key id of none.
char keypad_text(int key_id);

// Feeds one byte that arrived at `now_ms`; returns the key it completes, or
// KEY_NONE while a sequence is still open. A byte that comes after the
// sequence it would continue has timed out starts afresh.
Key decode_key(KeyDecoder& decoder, unsigned char byte, long long now_ms);

// Called when no byte has come: ends a sequence that has waited longer than
// ESCAPE_WAIT_MS and returns its key: KEY_ESCAPE for a lone Escape,
// KEY_OTHER for a sequence cut short; otherwise KEY_NONE.
Key decode_timeout(KeyDecoder& decoder, long long now_ms);

// Milliseconds the caller may wait for the next byte before calling
// decode_timeout; -1 when no sequence is open (wait as long as it takes).
long long decode_wait_ms(const KeyDecoder& decoder, long long now_ms);

// True while a sequence is open (after ESC, ESC [ or ESC O).
bool key_pending(const KeyDecoder& decoder);
