#pragma once
// UTF-8 in both directions, with one rule for bad input everywhere text is read.
//
// Decoding: a byte that does not begin a well-formed sequence (a stray continuation byte, a
// lead byte cut short or followed by a non-continuation byte, an overlong form, a surrogate,
// a value above U+10FFFF) reads as U+FFFD and only that byte is used up; decoding goes on
// with the next byte. Encoding: a surrogate or a value above U+10FFFF is written as U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code point that begins at byte `at` of `text` (at < text.size()); `at` moves past it.
char32_t DecodeUtf8At(std::string_view text, std::size_t& at);
// Every code point of `text`.
std::u32string DecodeUtf8(std::string_view text);
// How many code points DecodeUtf8 reads from `text`.
std::size_t CountCodePoints(std::string_view text);

// Appends the 1 to 4 bytes of `code` to `out`.
void AppendUtf8(std::string& out, char32_t code);
std::string EncodeUtf8(char32_t code);

}  // namespace engine
