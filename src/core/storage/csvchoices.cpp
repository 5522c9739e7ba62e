// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/storage/csvchoices.h"

#include <map>
#include <vector>

namespace tabulari {

namespace {

// Rows looked at for the separator.
constexpr std::size_t kLookRows = 50;

// The fields of the first rows, quotes kept together; each row's fields as texts, quotes left in.
std::vector<std::vector<std::string_view>> FirstRows(std::string_view text, char separator, bool cut)
{
    std::vector<std::vector<std::string_view>> rows;
    std::vector<std::string_view> fields;
    bool quoted = false;
    std::size_t fieldStart = 0;
    std::size_t i = 0;
    const auto endField = [&] { fields.push_back(text.substr(fieldStart, i - fieldStart)); };
    for (; i < text.size() && rows.size() < kLookRows; ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == separator) {
            endField();
            fieldStart = i + 1;
        } else if (!quoted && (c == '\r' || c == '\n')) {
            endField();
            rows.push_back(std::move(fields));
            fields.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            fieldStart = i + 1;
        }
    }
    // The last row counts only when the text is the whole file.
    if (!cut && rows.size() < kLookRows && fieldStart < text.size()) {
        endField();
        rows.push_back(std::move(fields));
    }
    return rows;
}

bool LooksLikeNumberOrDate(std::string_view field)
{
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        field = field.substr(1, field.size() - 2);
    bool digit = false;
    for (const char c : field) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (std::string_view(" +-.,/:").find(c) == std::string_view::npos)
            return false;
    }
    return digit;
}

} // namespace

bool UsableSeparator(char c)
{
    return c != '"' && c != '\r' && c != '\n' && c != '\0';
}

char DetectSeparator(std::string_view text, bool cut)
{
    char best = ',';
    std::size_t bestRows = 0;
    std::size_t bestFields = 0;
    // On a tie the semicolon goes first: where it separates, commas are decimal commas.
    for (const char separator : {';', ',', '\t', '|'}) {
        std::map<std::size_t, std::size_t> rowsWithFields;
        for (const auto& row : FirstRows(text, separator, cut))
            ++rowsWithFields[row.size()];
        for (const auto& [fields, rows] : rowsWithFields) {
            if (fields > 1 && (rows > bestRows || (rows == bestRows && fields > bestFields))) {
                best = separator;
                bestRows = rows;
                bestFields = fields;
            }
        }
    }
    return best;
}

bool DetectHeader(std::string_view text, char separator)
{
    const auto rows = FirstRows(text, separator, false);
    if (rows.empty())
        return true;
    for (const std::string_view field : rows.front()) {
        if (LooksLikeNumberOrDate(field))
            return false;
    }
    return true;
}

CsvChoices DetectCsvChoices(std::string_view firstBytes, bool cut, std::optional<TextEncoding> encoding,
                            std::optional<char> separator)
{
    CsvChoices choices;
    choices.encoding = encoding ? *encoding : DetectEncoding(firstBytes, cut);
    TextDecoder decoder(choices.encoding);
    Text text;
    decoder.Decode(firstBytes, text);
    if (!cut)
        decoder.Finish(text);
    choices.separator = separator ? *separator : DetectSeparator(text, cut);
    choices.header = DetectHeader(text, choices.separator);
    return choices;
}

} // namespace tabulari
