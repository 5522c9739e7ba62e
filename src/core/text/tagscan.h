// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Walking tags and elements that run over several lines of a text list, by searching for marker texts: the
// support library's scanner. The program reads workbooks with the XML parser (storage/workbookparser.h),
// not with this.
#pragma once

#include "core/text/textlist.h"

namespace tabulari {

// Lines count from 0, columns from 1.
struct TagSpanResult {
    Text text;
    long line = 0;
    long column = 1;
    long endLine = 0;
    long endColumn = 0;
};

struct TagName {
    Text name;
    long line = 0;
    long column = 1;
};

Text ElementText(const Text& line, const Text& tagName);
TagSpanResult TagSpan(const TextList& lines, long startColumn, long startLine, const Text& tagName);
TagSpanResult ElementSpan(const TextList& lines, long startColumn, long startLine, const Text& tagName);
TagName NextTagName(const TextList& lines, long startColumn, long startLine);

} // namespace tabulari
