#!/usr/bin/env bash
# package-test.sh [build-dir]: makes the Debian package with CPack, checks what
# it holds and depends on, unpacks it into a fresh root and starts the desktop
# program from there under a virtual X display (Xvfb), with a fresh home.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build/release}
case "$dir" in /*) ;; *) dir="$root/$dir" ;; esac

fail() { echo "package test: $*" >&2; exit 1; }

(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls -t "$dir"/harvina_*_*.deb | head -n1)
echo "== $deb"

work=$(mktemp -d)
program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fresh="$work/root"
dpkg -x "$deb" "$fresh"

# What the programs load at run time besides their linked libraries.
loaded_at_run_time="qt6-translations-l10n fonts-wqy-microhei"

# Depends: exactly the packages of the libraries the installed programs link,
# plus what they load at run time; nothing for tests.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
first_choices=$(echo "$depends" | tr ',' '\n' | sed -e 's/|.*//' -e 's/(.*)//' -e 's/ //g' | sort -u)
needed_packages=$(
  for program in "$fresh"/usr/bin/*; do
    readelf -d "$program" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'
  done | sort -u | while read -r soname; do
    path=$(ldconfig -p | awk -v so="$soname" '$1 == so { print $NF; exit }')
    [ -n "$path" ] || fail "no system library for $soname"
    dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n1 | cut -d: -f1 ||
      dpkg -S "$path" | head -n1 | cut -d: -f1
  done | sort -u)
for package in $needed_packages; do
  echo "$first_choices" | grep -qx "$package" || fail "a linked library's package is missing: $package"
done
for package in $first_choices; do
  if ! echo "$needed_packages $loaded_at_run_time" | tr ' ' '\n' | grep -qx "$package"; then
    fail "depends on a package nothing loads: $package"
  fi
done
case "$depends" in *httplib*|*gtest*|*benchmark*) fail "depends on a test library" ;; esac

# The desktop entry and the AppStream metainfo validate cleanly.
desktop="$fresh/usr/share/applications/harvina.desktop"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate has remarks: $report"
appstreamcli validate --no-net "$fresh"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
  fail "appstreamcli validate: $(appstreamcli validate --no-net "$fresh"/usr/share/metainfo/*.metainfo.xml)"

# PNG icons of the hicolor sizes, each of its size.
for size in 16 22 24 32 48 64 128 256; do
  png="$fresh/usr/share/icons/hicolor/${size}x${size}/apps/harvina.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "the ${size}x${size} icon is ${width}x${height}"
done

# Started from the fresh root with a fresh home: a window with its icon, and
# the settings in the user's configuration folder, none beside the program.
mkdir -p "$work/home" "$work/config"
cat > "$work/start.sh" <<EOF
set -eu
HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$fresh/usr/bin/harvina" &
echo \$! > "$work/pid"
window=
for attempt in \$(seq 1 150); do
  window=\$(xwininfo -root -tree | grep -F 'Vortan·Harvina v1.2.1.0' | awk '{ print \$1 }' | head -n1)
  [ -n "\$window" ] && break
  sleep 0.2
done
[ -n "\$window" ] || { echo "no window"; exit 1; }
xprop -id "\$window" _NET_WM_ICON | head -n1 > "$work/icon"
kill "\$(cat "$work/pid")"
wait "\$(cat "$work/pid")" || true
EOF
xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/start.sh" || fail "the program did not start under Xvfb"
grep -q "Icon (16 x 16)" "$work/icon" || fail "the window has no icon: $(cat "$work/icon")"
[ -f "$work/config/Harvina/Vortan·Harvina.ini" ] || fail "no settings file under XDG_CONFIG_HOME"
if ls "$fresh/usr/bin/"*.ini >/dev/null 2>&1; then fail "settings were written beside the installed program"; fi
echo "package test: passed"
