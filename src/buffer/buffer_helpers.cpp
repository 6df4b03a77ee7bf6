// SPDX-License-Identifier: GPL-3.0-or-later
#include "buffer/buffer_helpers.h"

#include "core/config_options.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velora {

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// 128 bytes at a time in four chains of 32: VPSADBW adds each quarter of 32 bytes
// into a 64-bit lane. Chosen at run time where the processor has AVX2.
__attribute__((target("avx2"))) uint64_t SumBlocksAvx2(const uint8_t* bytes, size_t n, size_t& i)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i chains[4] = {zero, zero, zero, zero};
    for (; n - i >= 128; i += 128)
        for (int k = 0; k < 4; ++k) {
            const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 32 * k));
            chains[k] = _mm256_add_epi64(chains[k], _mm256_sad_epu8(block, zero));
        }
    uint64_t lanes[4];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes), _mm256_add_epi64(_mm256_add_epi64(chains[0], chains[1]),
                                                                            _mm256_add_epi64(chains[2], chains[3])));
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

} // namespace

void AddToChecksum(const uint8_t* bytes, size_t n)
{
    uint32_t sum = Config.CheckSum;
    size_t i = 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (kHasAvx2)
        sum += static_cast<uint32_t>(SumBlocksAvx2(bytes, n, i));
#endif
#if defined(__SSE2__)
    // 64 bytes at a time in four chains: PSADBW adds each half of 16 bytes into a
    // 64-bit lane, so the checksum of a page runs at the speed its page is read.
    const __m128i zero = _mm_setzero_si128();
    __m128i chains[4] = {zero, zero, zero, zero};
    for (; n - i >= 64; i += 64)
        for (int k = 0; k < 4; ++k) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 16 * k));
            chains[k] = _mm_add_epi64(chains[k], _mm_sad_epu8(block, zero));
        }
    uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves),
                     _mm_add_epi64(_mm_add_epi64(chains[0], chains[1]), _mm_add_epi64(chains[2], chains[3])));
    sum += static_cast<uint32_t>(halves[0] + halves[1]);
#endif
    // Eight bytes at a time: the even and the odd bytes of a 64-bit word add up
    // in four 16-bit lanes, which 128 words cannot overflow (128 × 2 × FFh).
    constexpr uint64_t kLowBytes = 0x00FF00FF00FF00FFull;
    constexpr uint64_t kLowHalves = 0x0000FFFF0000FFFFull;
    while (n - i >= 8) {
        const size_t words = std::min<size_t>((n - i) / 8, 128);
        uint64_t lanes = 0;
        for (size_t w = 0; w < words; ++w, i += 8) {
            uint64_t x;
            std::memcpy(&x, bytes + i, sizeof x);
            lanes += (x & kLowBytes) + ((x >> 8) & kLowBytes);
        }
        lanes = (lanes & kLowHalves) + ((lanes >> 16) & kLowHalves);
        sum += static_cast<uint32_t>(lanes) + static_cast<uint32_t>(lanes >> 32);
    }
    for (; i < n; ++i)
        sum += bytes[i];
    Config.CheckSum = sum;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

uint32_t ParseHexText(std::string_view text)
{
    size_t first = 0;
    while (first < text.size() && text[first] == '0')
        ++first;
    // Digits beyond the eighth from the end would be shifted out of 32 bits.
    constexpr size_t kDigits = 8;
    if (text.size() - first > kDigits)
        first = text.size() - kDigits;

    uint32_t value = 0;
    unsigned shift = 0;
    for (size_t i = text.size(); i > first; --i, shift += 4) {
        unsigned char c = static_cast<unsigned char>(text[i - 1]);
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 'a' + 'A');
        uint32_t digit = c < ':' ? uint32_t(c) - '0' : uint32_t(c) - 0x37;
        value += digit << shift;
    }
    return value;
}

int FindCharIndex(std::string_view text, char c)
{
    for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i)
        if (text[i] == c)
            return static_cast<int>(i + 1);
    return 0;
}

} // namespace velora
