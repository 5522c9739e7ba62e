// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Looks at sixteen bytes of a workbook at once, where the processor can: the marks the one-pass reader's
// searches go by.
#pragma once

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tabulari::bytescan {

inline bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

#if defined(__SSE2__)
inline unsigned MaskOf(__m128i bytes, char c)
{
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
}

// Where in sixteen bytes of text the bytes are that start a tag, end a line or start a reference: one bit
// each.
struct TextMarks {
    unsigned opens;
    unsigned lineEnds;
    unsigned references;
};

inline TextMarks TextMarksAt(const char* bytes)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return {MaskOf(v, '<'), MaskOf(v, '\r') | MaskOf(v, '\n'), MaskOf(v, '&')};
}

// Where in sixteen bytes of a tag the bytes are that may end it, end a line, quote a value or end a name:
// one bit each.
struct TagMarks {
    unsigned stops;
    unsigned lineEnds;
    unsigned doubleQuotes;
    unsigned singleQuotes;
    unsigned nameEnds;
};

inline TagMarks TagMarksAt(const char* bytes)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const unsigned stops = MaskOf(v, '<') | MaskOf(v, '>');
    // Blanks and the other control characters, which no name holds.
    const auto controls =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v)));
    return {stops, MaskOf(v, '\r') | MaskOf(v, '\n'), MaskOf(v, '"'), MaskOf(v, '\''),
            stops | controls | MaskOf(v, '/')};
}
#endif

// Whether the bits set are even in number.
inline bool EvenBits(unsigned bits)
{
    bits ^= bits >> 8;
    bits ^= bits >> 4;
    bits ^= bits >> 2;
    bits ^= bits >> 1;
    return (bits & 1) == 0;
}

} // namespace tabulari::bytescan
