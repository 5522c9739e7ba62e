// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A table file's packed lines given back as the bytes of a file, from its start or from any byte on: the
// workbook reader reads the lines as it reads a file.
#pragma once

#include <cstdint>

#include "core/storage/bytesource.h"
#include "core/storage/linewindow.h"
#include "core/storage/packedlines.h"

namespace tabulari {

// The lines as bytes, each followed by a line feed but the last (a long line's segments joined as they
// were): splitting them into lines again gives the same lines. The lines must not change meanwhile.
class LinesAsBytes
{
public:
    explicit LinesAsBytes(const PackedLines& lines, std::uint64_t from = 0);

    std::size_t Fill(char* into, std::size_t room);
    ByteSource Source()
    {
        return [this](char* into, std::size_t room) { return Fill(into, room); };
    }

private:
    LineWindow window_;
    std::size_t line_ = 0;
    std::size_t at_ = 0;
};

// The size of those bytes.
std::uint64_t LinesByteSize(const PackedLines& lines);
// Sources of those bytes from any place on, each on a thread of its own if need be.
ByteSourceAt LinesAsBytesAt(const PackedLines& lines);

} // namespace tabulari
