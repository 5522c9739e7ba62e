// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A file's bytes as they are read, block by block: how the one-pass workbook reader and the disk meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tabulari {

// A file's bytes as they are read: each call puts up to `room` bytes at `into` and says how many; 0 at the
// end of the file.
using ByteSource = std::function<std::size_t(char* into, std::size_t room)>;

// A file's bytes from a place on: each source given reads on from `from`, and may be read on a thread of
// its own.
using ByteSourceAt = std::function<ByteSource(std::uint64_t from)>;

} // namespace tabulari
