#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulari developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file includes a header of a layer above its own: the core sees only the core and the standard
# library, the platform the core and itself, the windows no executable's files.
#   includes_test.sh SRC_FOLDER
set -u
src=$1
status=0
# Each layer and the include prefixes it may use.
check() {
  local layer=$1 allowed=$2
  while IFS= read -r hit; do
    echo "upward include: $hit"
    status=1
  done < <(grep -rnE '^\s*#\s*include\s*"' "$src/$layer" | grep -vE "#\s*include\s*\"($allowed)/")
}
check core 'core'
check platform 'core|platform'
check gui 'core|platform|gui'
check cli 'core|platform|cli'
check app 'core|platform|gui|app'
# The core is plain C++: no Qt header, whatever its spelling.
while IFS= read -r hit; do
  echo "Qt in the core: $hit"
  status=1
done < <(grep -rnE '^\s*#\s*include\s*<Q' "$src/core")
exit $status
