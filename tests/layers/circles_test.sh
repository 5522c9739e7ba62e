#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulari developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when files include each other in a circle. A file and its header count as one (a.cpp and a.h are
# "a"), so a.cpp including b.h while b.cpp includes a.h is a circle too; tsort names the files in it.
#   circles_test.sh SRC_FOLDER
set -u
src=$1
edges=$(cd "$src" && grep -rE '^\s*#\s*include\s*"[^"]+"' --include='*.h' --include='*.cpp' . |
  sed -E 's|^\./([^:]*)\.(h\|cpp):\s*#\s*include\s*"([^"]+)\.h".*|\1 \3|' |
  awk '$1 != $2')
if ! loops=$(printf '%s\n' "$edges" | tsort 2>&1 > /dev/null); then
  echo "$loops"
  exit 1
fi
echo "no circle of files"
