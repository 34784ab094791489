// Feeds arbitrary bytes to the key decoder: it must never crash, and cutting
// the bytes into two reads anywhere must give the same keys as one read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "key_decoder.h"

namespace {

void decode(KeyDecoder& decoder, const std::uint8_t* data, std::size_t size, std::vector<Key>& keys)
{
    for (std::size_t i = 0; i < size; ++i) {
        Key key = decode_key(decoder, data[i], 0);
        if (key != KEY_NONE)
            keys.push_back(key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::size_t cut = data[0] % size;
    ++data;
    --size;
    cut = cut > size ? size : cut;

    KeyDecoder whole;
    std::vector<Key> at_once;
    decode(whole, data, size, at_once);

    KeyDecoder split;
    std::vector<Key> in_two;
    decode(split, data, cut, in_two);
    decode(split, data + cut, size - cut, in_two);

    if (at_once != in_two || key_pending(whole) != key_pending(split))
        std::abort();
    // Every key takes at least one byte.
    if (at_once.size() > size)
        std::abort();
    return 0;
}
