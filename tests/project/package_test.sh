#!/usr/bin/env bash
# Makes the Debian package of a built tree, as `cpack -G DEB` does, in a private temporary folder
# and checks it as Debian's own tools do: lintian reports no error, AppStream accepts the
# metainfo and finds the desktop entry it launches, and the package holds the programs, both
# manual pages, the desktop entry with its icon, the copyright and the changelog.
#   tests/project/package_test.sh CPACK BUILD_DIR
# Exits 77 (skipped) when cpack, lintian, appstreamcli or dpkg-deb is missing.
set -euo pipefail
cpack=$1
build=$2

for tool in "$cpack" lintian appstreamcli dpkg-deb; do
  if ! command -v "$tool" > /dev/null; then
    echo "skipped: $tool is not installed (apt-get install lintian appstream)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# The package goes into the temporary folder, with cpack's own working files.
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
packages=("$work"/mirelta_*.deb)
deb=${packages[0]}
[[ -f $deb ]] || { cat "$work/cpack.log"; echo "FAIL: cpack made no mirelta_*.deb"; exit 1; }
echo "package: $(basename "$deb")"

# Warnings are shown; an error tag, or lintian failing to run, fails the test.
lintian_status=0
lintian --fail-on error "$deb" > "$work/lintian.txt" 2>&1 || lintian_status=$?
cat "$work/lintian.txt"
if ((lintian_status)) || grep -q '^E:' "$work/lintian.txt"; then
  fail "lintian: exit status $lintian_status, $(grep -c '^E:' "$work/lintian.txt") error(s)"
fi

# Every file the package must hold, as dpkg-deb lists it.
dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|' > "$work/contents.txt"
desktop=/usr/share/applications/org.mirelta.mirelta.desktop
for file in /usr/bin/mirelta /usr/bin/mirelta-seq \
    /usr/share/man/man1/mirelta.1.gz /usr/share/man/man1/mirelta-seq.1.gz \
    /usr/share/metainfo/org.mirelta.mirelta.metainfo.xml "$desktop" \
    /usr/share/icons/hicolor/scalable/apps/mirelta.svg \
    /usr/share/icons/hicolor/256x256/apps/mirelta.png \
    /usr/share/icons/hicolor/64x64/apps/mirelta.png \
    /usr/share/doc/mirelta/copyright /usr/share/doc/mirelta/changelog.gz; do
  grep -qxF "$file" "$work/contents.txt" || fail "the package lacks $file"
done

root=$work/root
dpkg-deb --extract "$deb" "$root"

# The desktop entry starts a program of the package and names an icon the package holds.
if [[ -f $root$desktop ]]; then
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root$desktop")
  icon=$(sed -n 's/^Icon=//p' "$root$desktop")
  [[ -n $program && -x $root/usr/bin/$program ]] \
    || fail "the desktop entry starts '$program', which is not in /usr/bin"
  compgen -G "$root/usr/share/icons/hicolor/*/apps/$icon.*" > /dev/null \
    || fail "the desktop entry's icon '$icon' is not in the package"
fi

# validate-tree validates the metainfo as `appstreamcli validate` does and also checks that
# the desktop entry it launches is installed beside it. --no-net: no URL is fetched.
if ! appstreamcli validate-tree --no-net --explain "$root" > "$work/appstream.txt" 2>&1; then
  cat "$work/appstream.txt"
  fail "appstreamcli rejects the package's metadata"
fi

exit "$failed"
