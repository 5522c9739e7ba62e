#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulari developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a file includes a header of a layer above its own: the core sees only the core and the standard
# library, the platform the core and itself, the windows no executable's files. Inside the windows the areas
# depend one way only, as ARCHITECTURE.md draws them.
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
# Each area of the windows and the areas it may include; core and platform headers are checked above.
check_area() {
  local area=$1 allowed=$2
  while IFS= read -r hit; do
    echo "include against the areas' order: $hit"
    status=1
  done < <(grep -rnE '^\s*#\s*include\s*"gui/' "$src/gui/$area" | grep -vE "#\s*include\s*\"gui/($allowed)/")
}
check_area dialogs 'dialogs'
check_area widgets 'dialogs|widgets'
check_area author 'dialogs|author'
check_area support 'dialogs|widgets|author|support'
check_area editor 'dialogs|widgets|author|support|editor'
check_area files 'dialogs|widgets|author|support|files'
check_area catalogue 'dialogs|widgets|author|support|editor|files|catalogue'
# An area the list above does not know escapes the check.
for folder in "$src"/gui/*/; do
  case $(basename "$folder") in
    dialogs | widgets | author | support | editor | files | catalogue) ;;
    *)
      echo "area of the windows without a rule: $folder"
      status=1
      ;;
  esac
done
# The core is plain C++: no Qt header, whatever its spelling.
while IFS= read -r hit; do
  echo "Qt in the core: $hit"
  status=1
done < <(grep -rnE '^\s*#\s*include\s*<Q' "$src/core")
exit $status
