// UTF conversions: every conversion of arbitrary units stays inside its source
// and target, and what converts cleanly converts back to the same units.
#include "sg/sg_utf_convert.h"

#include <cstring>
#include <vector>

// Runs one input through six UTF converters, using a helper that hands each a source range and a
// bounded target and traps if a returned pointer lies outside either. The first byte picks the
// flags and the target room; the bytes after it are read as UTF-8, UTF-16 and UTF-32 in turn. Only
// a clean UTF-8 to UTF-16 result is converted back and compared.
template <typename S, typename T, typename F>
static void run(const S* src, size_t n, size_t room, F convert, ConversionFlags flags, std::vector<T>* pOut, ConversionResult* pResult)
{
    // The extra element keeps data() a real pointer when room is 0; the converter is still told
    // that the target ends at room.
    std::vector<T> out(room + 1);
    const S* s = src;
    T* t = out.data();
    ConversionResult r = convert(&s, src + n, &t, out.data() + room, flags);
    if (s < src || s > src + n || t < out.data() || t > out.data() + room)
        __builtin_trap();
    out.resize(t - out.data());
    *pOut = out;
    *pResult = r;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    ConversionFlags flags = (data[0] & 1) ? lenientConversion : strictConversion;
    // size still counts the control byte: 9 input bytes give a room of 36 or 4 units, and 4 cannot
    // hold 8 ASCII characters.
    size_t room = (data[0] >> 1) & 1 ? size * 4 : size / 2; // sometimes too small
    data++;
    size--;

    std::vector<UTF16> u16(size / 2);
    if (!u16.empty())
        memcpy(u16.data(), data, u16.size() * 2);
    std::vector<UTF32> u32(size / 4);
    if (!u32.empty())
        memcpy(u32.data(), data, u32.size() * 4);

    std::vector<UTF8> o8;
    std::vector<UTF16> o16;
    std::vector<UTF32> o32;
    ConversionResult r;

    run<UTF8, UTF16>(data, size, room, ConvertUTF8toUTF16, flags, &o16, &r);
    if (r == conversionOK)
    {
        std::vector<UTF8> back;
        // An exact round trip needs size bytes and no more, so running out of target here is a
        // mismatch too.
        run<UTF16, UTF8>(o16.data(), o16.size(), size, ConvertUTF16toUTF8, strictConversion, &back, &r);
        if (r != conversionOK || back != std::vector<UTF8>(data, data + size))
            __builtin_trap();
    }
    run<UTF8, UTF32>(data, size, room, ConvertUTF8toUTF32, flags, &o32, &r);
    run<UTF16, UTF8>(u16.data(), u16.size(), room, ConvertUTF16toUTF8, flags, &o8, &r);
    run<UTF16, UTF32>(u16.data(), u16.size(), room, ConvertUTF16toUTF32, flags, &o32, &r);
    run<UTF32, UTF16>(u32.data(), u32.size(), room, ConvertUTF32toUTF16, flags, &o16, &r);
    run<UTF32, UTF8>(u32.data(), u32.size(), room, ConvertUTF32toUTF8, flags, &o8, &r);
    // Starting at every offset puts lead bytes near the end, where they announce more bytes than
    // are left.
    for (size_t i = 0; i < size; i++)
        (void)isLegalUTF8Sequence(data + i, data + size);
    return 0;
}
