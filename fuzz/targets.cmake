# SPDX-FileCopyrightText: 2026 The Tabulari developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz targets: fuzz/<name>_fuzz.cpp, seeds in fuzz/seeds/<name>, findings in tests/fuzz-regressions/<name>.
set(TABULARI_FUZZ_TARGETS tagline tagscan cp1251 wildcard paths number tablefile xmlsheet bytesheet csvreading)
