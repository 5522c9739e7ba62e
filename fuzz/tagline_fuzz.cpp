// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fuzz target: the tag-line codec (GetAttr, ReadAttr, SetAttr) on any line, and on catalogue lines as
// CatalogueLine builds them.
// Input: line, tag name, attribute name, new value, then four catalogue values and a fifth new value,
// separated by line feeds.
#include <array>

#include "core/catalogue/catalogue.h"
#include "core/catalogue/cataloguenames.h"
#include "core/text/cp1251.h"
#include "core/text/tagline.h"
#include "fuzz/fuzzinput.h"

namespace tabulari {
namespace {

// Any names on any line: nothing breaks; setting an attribute to the value it already holds leaves the
// line as it was whenever the value is written back in the same quotes; a value that can be quoted reads
// back from the patched line.
void CheckAnyLine(const Text& line, const Text& tag, const Text& attr, const Text& value)
{
    const AttrValue read = ReadAttr(line, tag, attr);
    FUZZ_CHECK(GetAttr(line, tag, attr) == read.value);
    const Text patched = SetAttr(line, tag, attr, value);
    if (patched != line && ValueQuotable(value))
        FUZZ_CHECK(GetAttr(patched, tag, attr) == value);
    const bool sameQuote = read.quote == '"' || (read.quote == '\'' && read.value.find('"') != Text::npos);
    if (sameQuote)
        FUZZ_CHECK(SetAttr(line, tag, attr, read.value) == line);
}

// A line as the catalogue writes it reads back every value it can store, and a patched attribute reads
// back its new value while the others keep theirs, whatever the values' texts imitate.
void CheckCatalogueLine(std::array<Text, 4> values, const Text& newValue)
{
    using namespace cataloguenames;
    static const Text tag(kTag);
    static const std::array<Text, 4> names = {Text(kFile), Text(kPin), Text(kMethod), Text(kSort)};
    for (Text& value : values) {
        if (!ValueQuotable(value))
            std::erase_if(value, [](char c) { return c == '"' || c == '\r' || c == '\n'; });
    }
    const Text line = CatalogueLine({values[0], values[1], values[2], values[3]});
    for (std::size_t i = 0; i < names.size(); ++i) {
        FUZZ_CHECK(GetAttr(line, tag, names[i]) == values[i]);
        FUZZ_CHECK(GetAttr(line, Upper(tag), Upper(names[i])) == values[i]);
    }
    if (!ValueQuotable(newValue))
        return;
    const std::size_t chosen = newValue.size() % names.size();
    const Text patched = SetAttr(line, Lower(tag), names[chosen], newValue);
    for (std::size_t i = 0; i < names.size(); ++i)
        FUZZ_CHECK(GetAttr(patched, tag, names[i]) == (i == chosen ? newValue : values[i]));
}

} // namespace
} // namespace tabulari

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto parts = tabulari::fuzz::SplitInput(data, size, 9);
    tabulari::CheckAnyLine(parts[0], parts[1], parts[2], parts[3]);
    tabulari::CheckCatalogueLine({parts[4], parts[5], parts[6], parts[7]}, parts[8]);
    return 0;
}
