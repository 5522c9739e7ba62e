// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What every fuzz target shares: the entry point's signature, checks that stop the run, and cutting the
// input into the texts a target needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// A broken property aborts, so libFuzzer keeps the input and the replay in the tests fails.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);            \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace tabulari::fuzz {

// The input cut at its first `count - 1` separators; missing parts are empty, the last one takes the rest.
inline std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t count,
                                           char separator = '\n')
{
    std::vector<std::string> parts(count);
    std::size_t part = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == separator && part + 1 < count)
            ++part;
        else
            parts[part] += c;
    }
    return parts;
}

} // namespace tabulari::fuzz
