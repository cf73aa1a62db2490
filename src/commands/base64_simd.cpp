#include "commands/base64_simd.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vornik::detail {

#if defined(__x86_64__)
namespace {

// Signed compares: bytes from 0x80 up count as negative and fall outside every range.
__attribute__((target("avx2"))) inline __m256i in_range(__m256i c, char low, char high) {
  return _mm256_and_si256(_mm256_cmpgt_epi8(c, _mm256_set1_epi8(static_cast<char>(low - 1))),
                          _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(high + 1)), c));
}

// Eight groups: 32 symbols in, 24 bytes out (the store writes 32).
__attribute__((target("avx2"))) SimdProgress decode_avx2(const unsigned char* in,
                                                         std::size_t groups, std::uint8_t* out,
                                                         std::size_t room) {
  const __m256i pair_weights = _mm256_set1_epi32(0x01400140);  // a*64 + b, c*64 + d
  const __m256i quad_weights = _mm256_set1_epi32(0x00011000);  // ab*4096 + cd
  // Each 32-bit lane now holds its group's three bytes, lowest first; take them high first.
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2,
                                         1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i close_gap = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);

  std::size_t done = 0;
  // Output of the block: 24 bytes written, 32 stored.
  while (done + 8 <= groups && (groups - done - 8) * 3 + room >= 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done * 4));
    const __m256i upper = in_range(c, 'A', 'Z');
    const __m256i lower = in_range(c, 'a', 'z');
    const __m256i digit = in_range(c, '0', '9');
    const __m256i plus = _mm256_cmpeq_epi8(c, _mm256_set1_epi8('+'));
    const __m256i slash = _mm256_cmpeq_epi8(c, _mm256_set1_epi8('/'));
    const __m256i valid = _mm256_or_si256(_mm256_or_si256(upper, lower),
                                          _mm256_or_si256(digit, _mm256_or_si256(plus, slash)));
    if (_mm256_movemask_epi8(valid) != -1) {
      return {done, true};
    }
    // The ranges do not overlap, so the shifts can be ORed together.
    __m256i shift = _mm256_and_si256(upper, _mm256_set1_epi8(-65));
    shift = _mm256_or_si256(shift, _mm256_and_si256(lower, _mm256_set1_epi8(-71)));
    shift = _mm256_or_si256(shift, _mm256_and_si256(digit, _mm256_set1_epi8(4)));
    shift = _mm256_or_si256(shift, _mm256_and_si256(plus, _mm256_set1_epi8(19)));
    shift = _mm256_or_si256(shift, _mm256_and_si256(slash, _mm256_set1_epi8(16)));
    const __m256i values = _mm256_add_epi8(c, shift);

    const __m256i pairs = _mm256_maddubs_epi16(values, pair_weights);
    const __m256i words = _mm256_madd_epi16(pairs, quad_weights);
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, order), close_gap);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done * 3), bytes);
    done += 8;
  }
  return {done, false};
}

}  // namespace

SimdProgress decode_groups_simd(const unsigned char* in, std::size_t groups, std::uint8_t* out,
                                std::size_t room) {
  static const bool has_avx2 = __builtin_cpu_supports("avx2");
  if (!has_avx2) {
    return {0, false};
  }
  return decode_avx2(in, groups, out, room);
}

#else

SimdProgress decode_groups_simd(const unsigned char*, std::size_t, std::uint8_t*, std::size_t) {
  return {0, false};
}

#endif

}  // namespace vornik::detail
