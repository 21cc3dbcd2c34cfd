#!/usr/bin/env bash
# What varnokel-cli loads: the table commands no Qt or ICU library, and with
# the C++ runtime linked in (RUNTIME static, the release build) nothing but
# the dynamic loader, libc, libm and glibc's character-set converters; the
# drawing commands start varnokel-draw from the program's own folder (links
# resolved), and say so when it is not there.
# usage: loading.sh CLI [static|shared]
set -uo pipefail
CLI=$1
RUNTIME=${2:-shared}
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The libraries a run maps, as the dynamic loader reports them.
loaded() { LD_DEBUG=libs "$CLI" "$@" 2>&1 >/dev/null | grep -oP 'calling init: \K\S+' | sort -u; }
for cmd in "table 東京 2024-06-21" "table 東京 2024-06-21 3 --json" "heights 東京 2024-06-21" \
           "export 東京 2024-06-01 2024-06-02 --format csv" "export 東京 2024-06-01 2024-06-02 --format ics"; do
  # shellcheck disable=SC2086
  libs=$(loaded $cmd)
  grep -q 'libc\.so' <<<"$libs" || fail "$cmd: no loader report (LD_DEBUG) to check"
  bad=$(grep -iE 'libQt|libicu|libGL|libX11|libxcb|libfontconfig|libfreetype' <<<"$libs")
  [[ -z $bad ]] || fail "$cmd loads $(tr '\n' ' ' <<<"$bad")"
  if [[ $RUNTIME == static ]]; then
    extra=$(grep -vE '/(ld-linux[^/]*\.so\.[0-9]+|libc\.so\.6|libm\.so\.6|gconv/[A-Z0-9_-]+\.so)$' <<<"$libs")
    [[ -z $extra ]] || fail "$cmd loads more than libc and libm: $(tr '\n' ' ' <<<"$extra")"
  fi
done
ldd "$CLI" | grep -iE 'libQt|libicu' && fail "varnokel-cli is linked with Qt or ICU"
if [[ $RUNTIME == static ]]; then
  ldd "$CLI" | grep -E 'libstdc\+\+|libgcc_s' && fail "varnokel-cli is linked with the shared C++ runtime"
fi

# The drawing program is found beside the program, through a link from
# elsewhere, whatever the working folder and PATH.
ln -s "$CLI" "$work/link-cli"
(cd / && PATH=/nonexistent "$work/link-cli" render 東京 2024-06-21 --period 1 --out "$work/a.png") \
  || fail "render through a link to varnokel-cli"
[[ -s $work/a.png ]] || fail "render through a link wrote no picture"
"$CLI" month-table 東京 2024-06 --out "$work/m.pdf" || fail "month-table"
[[ $(head -c 5 "$work/m.pdf") == %PDF- ]] || fail "month-table wrote no PDF"

# A varnokel-cli without its drawing program: the tables still work, the
# drawing commands say what is missing.
mkdir "$work/alone"
cp "$CLI" "$work/alone/varnokel-cli"
ln -s "$(dirname "$(readlink -f "$CLI")")/DT" "$work/alone/DT"
"$work/alone/varnokel-cli" table 東京 2024-06-21 >/dev/null || fail "table without the drawing program"
"$work/alone/varnokel-cli" render 東京 2024-06-21 --period 1 --out "$work/b.png" 2>"$work/err"
rc=$?
[[ $rc == 1 ]] || fail "render without the drawing program: status $rc (want 1)"
grep -qF "varnokel-cli render: cannot start the drawing program $work/alone/varnokel-draw: No such file or directory" \
  "$work/err" || fail "render without the drawing program says: $(cat "$work/err")"
[[ -e $work/b.png ]] && fail "render without the drawing program wrote a file"

if ((failures)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "loading: ok"
