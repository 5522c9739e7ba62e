// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/taglinecheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/storage/tablenames.h"
#include "core/text/text.h"

namespace tabulari {
namespace {

using namespace tablenames;

// The first line kept of a stray line, enough to recognise it by.
constexpr std::size_t kStrayShown = 200;

constexpr std::string_view kFieldTagLower = "\xEF\xEE\xEB\xE5";                 // поле
constexpr std::string_view kNameAttrLower = "\xED\xE0\xE7\xE2\xE0\xED\xE8\xE5"; // название
constexpr std::string_view kFileAttrLower = "\xF4\xE0\xE9\xEB";                 // файл
constexpr std::string_view kWidthAttrLower = "\xF8\xE8\xF0\xE8\xED\xE0";        // ширина

bool EqualBlindToCase(std::string_view text, std::string_view lower)
{
    return text.size() == lower.size() && StartsBlindToCase(text, lower);
}

// Walks a tag line "<tag name='value' ...>" as the reader takes it apart; `keeps(name)` says whether the
// reader keeps an attribute of that name (and has not met it before).
template <typename KeepsName>
LineFit FitOfTagLine(std::string_view line, std::string_view tagLower, KeepsName keeps)
{
    std::size_t at = line.find_first_not_of(' ');
    if (at == std::string_view::npos || line[at] != '<' || !StartsBlindToCase(line.substr(at + 1), tagLower))
        return LineFit::Stray;
    at += 1 + tagLower.size();
    if (at < line.size() && line[at] != ' ' && line[at] != '>')
        return LineFit::Stray;
    for (;;) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        if (at == line.size())
            return LineFit::EndsEarly;
        if (line[at] == '>')
            return line.find_first_not_of(' ', at + 1) == std::string_view::npos ? LineFit::Whole
                                                                                 : LineFit::Stray;
        const std::size_t equals = line.find_first_of("= >", at);
        if (equals == std::string_view::npos)
            return LineFit::EndsEarly;
        if (line[equals] != '=' || equals == at || !keeps(line.substr(at, equals - at)))
            return LineFit::Stray;
        if (equals + 1 == line.size())
            return LineFit::EndsEarly;
        const char quote = line[equals + 1];
        if (quote != '"' && quote != '\'')
            return LineFit::Stray;
        const std::size_t close = line.find(quote, equals + 2);
        if (close == std::string_view::npos)
            return LineFit::EndsEarly;
        at = close + 1;
    }
}

} // namespace

long FieldColumn(std::string_view name)
{
    if (name.size() < kFieldPrefixLower.size() + 3 || !StartsBlindToCase(name, kFieldPrefixLower))
        return -1;
    const std::string_view digits = name.substr(kFieldPrefixLower.size());
    // Padding stops at three digits, so a longer number never starts with a zero.
    if (digits.size() > 10 || (digits.size() > 3 && digits[0] == '0'))
        return -1;
    long long column = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        column = column * 10 + (c - '0');
    }
    return column > INT32_MAX ? -1 : static_cast<long>(column);
}

LineFit FitOfHeaderLine(std::string_view line)
{
    std::array<bool, 3> met{};
    return FitOfTagLine(line, kFieldTagLower, [&](std::string_view name) {
        const std::array<std::string_view, 3> kept = {kNameAttrLower, kFileAttrLower, kWidthAttrLower};
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (EqualBlindToCase(name, kept[i]))
                return !std::exchange(met[i], true);
        }
        return false;
    });
}

LineFit FitOfRecordLine(std::string_view line, int columns)
{
    // Most records name their columns in order: the ones met are marked only when they are not.
    long next = 0;
    std::vector<bool> met;
    return FitOfTagLine(line, kRecordTagLower, [&](std::string_view name) {
        const long column = FieldColumn(name);
        if (column < 0 || column >= columns)
            return false;
        if (column == next && met.empty()) {
            ++next;
            return true;
        }
        if (met.empty()) {
            met.assign(static_cast<std::size_t>(columns), false);
            std::fill(met.begin(), met.begin() + next, true);
        }
        const bool first = !met[static_cast<std::size_t>(column)];
        met[static_cast<std::size_t>(column)] = true;
        return first;
    });
}

void TagLinesVerdict::Header(std::string_view line)
{
    Note(line, FitOfHeaderLine(line) == LineFit::Whole ? LineFit::Whole : LineFit::Stray);
}

void TagLinesVerdict::Record(std::string_view line, int columns)
{
    Note(line, FitOfRecordLine(line, columns));
}

void TagLinesVerdict::Unread(std::string_view line)
{
    Note(line, LineFit::Stray);
}

void TagLinesVerdict::Note(std::string_view line, LineFit fit)
{
    ++number_;
    lastEndsEarly_ = fit == LineFit::EndsEarly;
    if (fit == LineFit::Whole)
        return;
    if (reading_.strayLines++ == 0) {
        reading_.firstStrayNumber = number_;
        reading_.firstStray = Text(line.substr(0, kStrayShown));
    }
}

TableReading TagLinesVerdict::Finish()
{
    TableReading reading = reading_;
    if (lastEndsEarly_) {
        reading.cutRecord = true;
        // The cut record is told as such, not as a stray line as well.
        if (--reading.strayLines == 0) {
            reading.firstStrayNumber = 0;
            reading.firstStray.clear();
        }
    }
    return reading;
}

} // namespace tabulari
