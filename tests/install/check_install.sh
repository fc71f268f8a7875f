#!/bin/sh
# The installation and the Debian package of a build folder, checked from the outside.
#
#   tests/install/check_install.sh BUILD
#
# Installs BUILD into a temporary prefix (`cmake --install --prefix`, then again under a DESTDIR),
# checks that the program, the manual page and the examples land where the file system layout
# puts them, and runs the installed program on the installed example. Then builds the Debian
# package with CPack and checks its fields and its files with dpkg-deb, unpacks it and runs the
# unpacked program on the unpacked example. Exit 1 naming the first fault.
set -eu

build=$(cd "${1:?usage: check_install.sh BUILD}" && pwd)
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d "${TMPDIR:-/tmp}/quorix-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

fault() {
  echo "check_install: $*" >&2
  exit 1
}

must_exist() {
  [ -e "$1" ] || fault "missing: $1"
}

# The installed program draws the installed demo: run from the documentation folder, since the
# example names its data file as examples/demo.dat.
draws_demo() {  # PROGRAM DOC_FOLDER
  (cd "$2" && "$1" examples/demo.qrx -o "$work/demo.ps" >"$work/out" 2>"$work/err") ||
    fault "$1 examples/demo.qrx failed in $2: $(cat "$work/err")"
  head -c 11 "$work/demo.ps" | grep -q '^%!PS-Adobe-' || fault "$1 drew no PostScript document"
  grep -q 'Data file has 19322 lines and 120 scans' "$work/err" ||
    fault "$1 did not read the whole demo: $(cat "$work/err")"
  rm -f "$work/demo.ps"
}

# --- cmake --install into a prefix
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/quorix share/man/man1/quorix.1.gz share/doc/quorix/README.md \
            share/doc/quorix/copyright share/doc/quorix/changelog.gz \
            share/doc/quorix/examples/demo.qrx share/doc/quorix/examples/demo_positional.qrx \
            share/doc/quorix/examples/showcase.qrx share/doc/quorix/examples/demo.dat; do
  must_exist "$prefix/$file"
done
[ -x "$prefix/bin/quorix" ] || fault "bin/quorix is not executable"
gzip -dc "$prefix/share/man/man1/quorix.1.gz" | cmp -s - "$source_dir/docs/quorix.1" ||
  fault "the installed manual page differs from docs/quorix.1"
cmp -s "$prefix/share/doc/quorix/copyright" "$source_dir/packaging/copyright" ||
  fault "the installed copyright file differs from packaging/copyright"
gzip -dc "$prefix/share/doc/quorix/changelog.gz" | head -n 1 | grep -qxF "quorix ($version) unstable; urgency=medium" ||
  fault "the installed changelog does not begin with the release $version"
for picture in "$source_dir"/docs/*.png; do
  [ -e "$picture" ] || continue
  must_exist "$prefix/share/doc/quorix/docs/$(basename "$picture")"
done
case "$("$prefix/bin/quorix" --version 2>/dev/null)" in
  "quorix $version (version "*")") ;;
  *) fault "the installed quorix --version does not say quorix $version (version ...)" ;;
esac
draws_demo "$prefix/bin/quorix" "$prefix/share/doc/quorix"

# --- the same under DESTDIR: the prefix is taken inside the staging folder
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/quorix >/dev/null
must_exist "$work/stage/opt/quorix/bin/quorix"
must_exist "$work/stage/opt/quorix/share/man/man1/quorix.1.gz"
must_exist "$work/stage/opt/quorix/share/doc/quorix/examples/demo.qrx"

# --- the Debian package
command -v dpkg-deb >/dev/null || fault "dpkg-deb is missing"
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
  fault "cpack failed: $(cat "$work/cpack.log")"
set -- "$work"/package/*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fault "cpack made no single .deb: $*"
deb=$1
field() { dpkg-deb -f "$deb" "$1"; }
# The package names of a relation field, one a line, without versions.
names() { field "$1" | tr ',|' '\n\n' | sed 's/(.*//; s/[[:space:]]//g'; }
[ "$(field Package)" = quorix ] || fault "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fault "Version is '$(field Version)', not $version"
# Each runtime dependency as a whole name in its list (libc6 and the C++ library too).
for name in libc6 libstdc++6; do
  names Depends | grep -qxF "$name" || fault "Depends '$(field Depends)' does not name $name"
done
{ names Depends; names Recommends; } | grep -qxF ghostscript ||
  fault "neither Depends nor Recommends names ghostscript"
names Suggests | grep -qxF poppler-utils || fault "Suggests '$(field Suggests)' does not name poppler-utils"
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for file in ./usr/bin/quorix ./usr/share/man/man1/quorix.1.gz ./usr/share/doc/quorix/copyright \
            ./usr/share/doc/quorix/examples/demo.qrx ./usr/share/doc/quorix/examples/demo.dat; do
  grep -qx "$file" "$work/contents" || fault "the package lacks $file"
done
# gzip is essential on Debian, so the package does not name it (lintian counts naming it without a
# version an error).
names Depends | grep -qxF gzip && fault "Depends '$(field Depends)' names the essential gzip"
# Debian's own check of the package: no error. Its warnings are printed, not counted.
if command -v lintian >/dev/null; then
  lintian --allow-root --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
  grep '^E: ' "$work/lintian" && fault "lintian finds errors in $(basename "$deb")"
  cat "$work/lintian"
else
  fault "lintian is missing (make deps installs it)"
fi
dpkg-deb -x "$deb" "$work/unpacked"
draws_demo "$work/unpacked/usr/bin/quorix" "$work/unpacked/usr/share/doc/quorix"

echo "check_install: prefix, DESTDIR and $(basename "$deb") hold quorix $version, its manual page" \
     "and examples; the installed program draws the demo"
