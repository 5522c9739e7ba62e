#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tabulari developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary DESTDIR and checks the tree, validates the menu entry and the
# metadata, builds and lists the Debian package, and starts the installed program offscreen as a user who
# cannot write the executables' folder: its catalogue must appear in that user's data folder.
#   install_test.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1
id=$2
version=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Under /tmp, so that the ordinary user below can reach the installed program.
work=$(mktemp -d /tmp/tabulari-install.XXXXXX)
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  chmod -R u+w "$work"
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

dest=$work/dest
DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null
installed=(
  bin/tabulari
  bin/tabulari-cli
  "share/applications/$id.desktop"
  share/icons/hicolor/scalable/apps/tabulari.svg
  "share/metainfo/$id.metainfo.xml"
  share/man/man1/tabulari.1.gz
  share/man/man1/tabulari-cli.1.gz
  share/doc/tabulari/copyright
  share/doc/tabulari/changelog.gz
)
for file in "${installed[@]}"; do
  [ -s "$dest/usr/$file" ] || fail "/usr/$file is not installed"
done
[ -x "$dest/usr/bin/tabulari" ] && [ -x "$dest/usr/bin/tabulari-cli" ] || fail "the programs are not executable"

desktop=$dest/usr/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "the menu entry is not valid"
grep -qx 'Exec=tabulari' "$desktop" || fail "the menu entry must start tabulari without arguments"
grep -qx 'Icon=tabulari' "$desktop" || fail "the menu entry must name the installed icon"
appstreamcli validate --no-net "$dest/usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
  fail "the metainfo is not valid: $(appstreamcli validate --no-net "$dest/usr/share/metainfo/$id.metainfo.xml")"
for page in tabulari tabulari-cli; do
  warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$dest/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page(1): $warnings"
done

[ "$("$dest/usr/bin/tabulari" --version)" = "tabulari $version" ] || fail "tabulari --version"
[ "$("$dest/usr/bin/tabulari-cli" --version)" = "tabulari-cli $version" ] || fail "tabulari-cli --version"

# The package: named as Debian names it, holding the same files, its dependencies computed.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$work/package/tabulari_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/package")"
dpkg-deb -c "$deb" >"$work/contents"
for file in "${installed[@]}"; do
  grep -q " \./usr/$file\$" "$work/contents" || fail "the package lacks /usr/$file"
done
grep -q 'Tabulari.txt' "$work/contents" && fail "the package holds a catalogue"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6core6 libqt6svg6; do
  [[ $depends == *"$package"* ]] || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = database ] || fail "Section: $(dpkg-deb -f "$deb" Section)"
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || fail "lintian finds errors in the package"
fi

# An installed copy started by a user who cannot write its folder. Root writes into any folder whatever its
# permission bits, so root runs it as nobody; anyone else takes away their own right to write.
home=$work/home
mkdir "$home"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  chmod a-w "$dest/usr/bin"
fi
run=("${as_user[@]}" env -u XDG_DATA_HOME -u XDG_RUNTIME_DIR -u DISPLAY -u WAYLAND_DISPLAY HOME="$home"
     QT_QPA_PLATFORM=offscreen CANBERRA_DRIVER=none)
data=$home/.local/share/Tabulari
"${run[@]}" "$dest/usr/bin/tabulari" &
program=$!
for _ in $(seq 300); do
  [ -f "$data/Tabulari.txt" ] && [ -f "$data/Tabulari.txt.lock" ] && break
  kill -0 "$program" 2>/dev/null || fail "the installed program ended at start"
  sleep 0.1
done
[ -f "$data/Tabulari.txt" ] || fail "no catalogue in $data: $(find "$home" | tr '\n' ' ')"
kill -0 "$program" 2>/dev/null || fail "the installed program ended at start"
kill "$program"
wait "$program" 2>/dev/null || true
program=
ls "$dest/usr/bin/Tabulari.txt"* >/dev/null 2>&1 && fail "the catalogue went into the executables' folder"
[ -e "$data/Tabulari" ] && fail "the data folder names Tabulari twice"
"${run[@]}" "$dest/usr/bin/tabulari-cli" list >/dev/null || fail "tabulari-cli list over the per-user catalogue"
echo "installed, packaged and started: $(basename "$deb")"
