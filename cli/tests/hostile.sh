#!/usr/bin/env bash
# varnokel-cli against hostile port files, arguments and outputs.
# usage: hostile.sh CLI FIXTURE SECTION
#   SECTION: port-files | texts | arguments | output | render-output | files
# Each check runs the tool and compares the exit status and a part of the
# standard error (or output) with what is expected; every failure is listed.
set -uo pipefail
CLI=$1
FIXTURE=$2  # a valid UTF-8 port file
SECTION=$3
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# run EXPECTED_STATUS ERR_PATTERN ARGS... : the status and a fixed text in
# stderr ("" to skip). Output goes to $work/out, errors to $work/err.
run() {
  local want=$1 pattern=$2
  shift 2
  timeout 60 "$CLI" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  if [[ $got != "$want" ]] || { [[ -n $pattern ]] && ! grep -qF -- "$pattern" "$work/err"; }; then
    echo "FAIL: $* -> status $got (want $want), stderr: $(head -c 300 "$work/err")"
    failures=$((failures + 1))
  fi
}
check() {  # check DESCRIPTION COMMAND...: the command must succeed
  local what=$1
  shift
  if ! "$@"; then
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}
differs() { ! cmp -s "$1" "$2"; }
# port FILE SED-SCRIPT: the fixture changed by a sed script (bytes, not text).
port() { LC_ALL=C sed -e "$2" "$FIXTURE" >"$work/$1"; }

case $SECTION in
port-files)
  # Values beyond any real port.
  port lon.td2 '1s/,139\.46,/,2100000000,/'
  run 1 'field 3 (longitude): "2100000000" is outside -180 to 180' table "$work/lon.td2" 2024-06-21
  port lon200.td2 '1s/,139\.46,/,200,/'
  run 1 'field 3 (longitude): "200" is outside -180 to 180' table "$work/lon200.td2" 2024-06-21
  port lat.td2 '1s/,35\.39,/,91,/'
  run 1 'field 2 (latitude): "91" is outside -90 to 90' table "$work/lat.td2" 2024-06-21
  port z0.td2 '1s/,116\.75/,1000000000/'
  run 1 'field 4 (Z0): "1000000000" is outside -10000 to 10000 cm' heights "$work/z0.td2" 2024-06-21
  port amp.td2 "s/^\"M2\",[^,]*,/\"M2\",1$(printf '0%.0s' {1..300}),/"
  run 1 'field 78 (amplitude)' table "$work/amp.td2" 2024-06-21 --json
  port lag.td2 's/^"K1",\([^,]*\),.*/"K1",\1,1000\r/'
  run 1 'field 46 (phase lag): "1000" is outside -360 to 720 degrees' table "$work/lag.td2" 2024-06-21
  # A constituent line written twice shifts every later record.
  port dup.td2 '7p'
  run 1 'field 23 (constituent name): "Q1" names constituent 6 (Q1)' table "$work/dup.td2" 2024-06-21
  # Far too large: refused at once, whatever it holds.
  { cat "$FIXTURE"; head -c 2000000 /dev/zero | tr '\0' ','; } >"$work/big.td2"
  run 1 'bytes, more than any port file (at most 1048576)' table "$work/big.td2" 2024-06-21
  # Things that are not port files say what they are (and a FIFO does not
  # block the tool).
  mkdir "$work/dir.td2"
  mkfifo "$work/fifo.td2"
  ln -s loop2.td2 "$work/loop1.td2"
  ln -s loop1.td2 "$work/loop2.td2"
  run 1 'dir.td2 is a directory, not a port file' table "$work/dir.td2" 2024-06-21
  run 1 'fifo.td2 is a FIFO (named pipe), not a port file' table "$work/fifo.td2" 2024-06-21
  run 1 'loop1.td2 is a symbolic link loop, not a port file' table "$work/loop1.td2" 2024-06-21
  run 1 'no such port file' table "$work/none.td2" 2024-06-21
  # Port names are looked up among the .td2 files only (SOURCE.txt is in DT).
  run 1 'no port "URCE"' table URCE 2024-06-21
  run 0 '' table "$FIXTURE" 2024-06-21
  # Companion files: used by every command, ignored with --constituents 40;
  # one that cannot be read is named on stderr and the port file alone is used.
  cp "$FIXTURE" "$work/comp.td2"
  run 0 '' heights "$work/comp.td2" 2024-06-21 1
  cp "$work/out" "$work/alone.json"
  printf 'nodal=yearly\nMN4,12.5,40\nS4,3,100\n' >"$work/comp.tdx"
  run 0 '' heights "$work/comp.td2" 2024-06-21 1
  check "the companion file changes the heights" differs "$work/out" "$work/alone.json"
  check "and nothing is said" test ! -s "$work/err"
  run 0 '' heights "$work/comp.td2" 2024-06-21 1 --constituents 40
  check "--constituents 40 gives the port file alone" cmp -s "$work/out" "$work/alone.json"
  run 0 '' --constituents 40 heights "$work/comp.td2" 2024-06-21 1
  check "also before the command" cmp -s "$work/out" "$work/alone.json"
  # The drawing commands too: --constituents 40 draws what the port file
  # alone gives, as if the companion file were not there.
  if "$CLI" --help | grep -q render; then
    mkdir "$work/solo"
    cp "$FIXTURE" "$work/solo/comp.td2"
    for opts in "render:--period 1:png" "render:--period 42:png" "month-table::png" "month-table::pdf"; do
      IFS=: read -r cmd extra ext <<<"$opts"
      date=2024-06-21
      [[ $cmd == month-table ]] && date=2024-06
      # shellcheck disable=SC2086
      run 0 '' $cmd "$work/solo/comp.td2" $date $extra --out "$work/solo.$ext"
      # shellcheck disable=SC2086
      run 0 '' $cmd "$work/comp.td2" $date $extra --out "$work/with.$ext"
      # shellcheck disable=SC2086
      run 0 '' $cmd "$work/comp.td2" $date $extra --constituents 40 --out "$work/forty.$ext"
      # shellcheck disable=SC2086
      run 0 '' --constituents 40 $cmd "$work/comp.td2" $date $extra --out "$work/forty2.$ext"
      if [[ $ext == pdf ]]; then  # the pages' text (a PDF carries its time of making)
        for f in solo with forty forty2; do pdftotext "$work/$f.pdf" "$work/$f.txt"; done
        k=txt
      else
        k=png
      fi
      check "$cmd $extra .$ext: the companion file changes the picture" differs "$work/with.$k" "$work/solo.$k"
      check "$cmd $extra .$ext --constituents 40 as without the companion file" cmp -s "$work/forty.$k" "$work/solo.$k"
      check "$cmd $extra .$ext --constituents 40 before the command" cmp -s "$work/forty2.$k" "$work/solo.$k"
    done
  fi
  printf 'nodal=yearly\nMN4,12.5,40\nMN4,1,1\n' >"$work/comp.tdx"
  run 0 'comp.tdx: line 3: "MN4" again (first on line 2); the port is predicted from its port file alone' \
    heights "$work/comp.td2" 2024-06-21 1
  check "a bad companion file is not used at all" cmp -s "$work/out" "$work/alone.json"
  printf 'nodal=weekly\n' >"$work/comp.tdx"
  run 0 'comp.tdx: line 1: unknown nodal convention "weekly"' table "$work/comp.td2" 2024-06-21 --json
  run 2 '--constituents: "60" is not 40' table "$work/comp.td2" 2024-06-21 --constituents 60
  run 2 '--constituents needs a value' table "$work/comp.td2" 2024-06-21 --constituents
  ;;
texts)
  # Names that are not UTF-8 (a surrogate, an overlong form, a code point
  # past U+10FFFF) and a file name that is not either: the JSON stays valid.
  for bad in '\xED\xA0\x80' '\xE0\x80\xAF' '\xF4\x90\x80\x80'; do
    port "name$bad.td2" "1s/^\"[^\"]*\"/\"X$bad\"/"
    run 0 '' table "$work/name$bad.td2" 2024-06-21 --json
    check "valid JSON for a name with $bad" /usr/bin/python3 -c 'import json,sys; json.loads(sys.stdin.buffer.read().decode("utf-8"))' <"$work/out"
  done
  cp "$FIXTURE" "$work/"$'\xff\xfe.td2'
  run 0 '' table "$work/"$'\xff\xfe.td2' 2024-06-21 --json
  check "valid JSON for a file name that is not UTF-8" /usr/bin/python3 -c 'import json,sys; d = json.loads(sys.stdin.buffer.read().decode("utf-8")); assert d["file"] == "\ufffd\ufffd.td2", d["file"]' <"$work/out"
  # A long name is shown whole, with the file name, position and zone after it.
  long=$(printf 'あ%.0s' {1..100})
  port long.td2 "1s/^\"[^\"]*\"/\"$long\"/"
  run 0 '' table "$work/long.td2" 2024-06-21
  check "a 300-byte name whole in the heading" grep -qF "$long  (long.td2)  35.6500 139.7667  UT+9h" "$work/out"
  # Control characters in a name are shown escaped, never sent raw.
  port ctl.td2 '1s/^"[^"]*"/"\x1b[2J\x1b]0;x\x07港"/'
  run 0 '' table "$work/ctl.td2" 2024-06-21
  check "no raw escape codes in the output" bash -c "! grep -q \$'\\x1b' '$work/out'"
  check "the name escaped" grep -qF '\x1B[2J\x1B]0;x\x07港  (ctl.td2)' "$work/out"
  # A bad field is quoted short and escaped, however long it is.
  port field.td2 "1s/,35\\.39,/,\\x1b[31m$(printf '9%.0s' {1..5000}),/"
  run 1 'field 2 (latitude): "\x1B[31m999' table "$work/field.td2" 2024-06-21
  check "the message is short" test "$(wc -c <"$work/err")" -lt 200
  check "no raw escape codes in the message" bash -c "! grep -q \$'\\x1b' '$work/err'"
  # A very long path comes back short, by its start and its end (where
  # and which file), from every command: as a PORT and as --out.
  long=$work/$(printf 'd%.0s' {1..100000})
  cmds=(table heights export)
  "$CLI" --help | grep -q render && cmds+=(render month-table)
  for cmd in "${cmds[@]}"; do
    case $cmd in
    table | heights) rest=(2024-06-21) ;;
    export) rest=(2024-06-01 2024-06-03 --format csv) ;;
    render) rest=(2024-06-21 --period 1) ;;
    month-table) rest=(2024-06) ;;
    esac
    outs=()
    [[ $cmd == export || $cmd == render || $cmd == month-table ]] && outs=(--out "$work/x.png")
    [[ $cmd == export ]] && outs=(--out "$work/x.csv")
    run 1 "$work/ddd" $cmd "$long/港の名前.td2" "${rest[@]}" "${outs[@]}"
    check "$cmd: a long PORT path shown short" test "$(wc -c <"$work/err")" -lt 600
    check "$cmd: and its end" grep -qF 'ddd/港の名前.td2' "$work/err"
    if ((${#outs[@]})); then
      run 1 "cannot write $work/ddd" $cmd "$FIXTURE" "${rest[@]}" --out "$long/出力.${outs[1]##*.}"
      check "$cmd: a long --out path shown short" test "$(wc -c <"$work/err")" -lt 600
      check "$cmd: and its end" grep -qF "ddd/出力.${outs[1]##*.}" "$work/err"
    fi
  done
  ;;
arguments)
  P=$FIXTURE
  # Whole numbers in range only, naming the option.
  for v in 1.5 1e9 4294967297 20abc -5 0 1441 ' 20' +20; do
    run 2 "--step: \"$v\" is not a whole number from 1 to 1440" heights "$P" 2024-06-21 --step "$v"
  done
  # An empty value is refused like any other bad one, naming the option,
  # for every option that takes a value (before anything is read or drawn).
  empty_value() {  # OPTION ARGS...: ARGS with OPTION "" refused
    local opt=$1
    shift
    run 2 "$opt: " "$@"
    check "$opt \"\" wrote nothing (${*:1:1})" test ! -e "$work/empty.png" -a ! -e "$work/empty.pdf" -a ! -e "$work/empty.csv"
  }
  empty_value --step heights "$P" 2024-06-21 --step ''
  run 2 '--step: an empty value is not one (MINUTES)' heights "$P" 2024-06-21 --step ''
  empty_value --constituents table "$P" 2024-06-21 --constituents ''
  empty_value --format export "$P" 2024-06-01 2024-06-03 --format '' --out "$work/empty.csv"
  empty_value --out export "$P" 2024-06-01 2024-06-03 --format csv --out ''
  if "$CLI" --help | grep -q render; then
    empty_value --scale render "$P" 2024-06-21 --period 1 --scale '' --out "$work/empty.png"
    run 2 '--scale: an empty value is not one (1, 2, 3 or 4)' render "$P" 2024-06-21 --period 1 --scale '' --out "$work/empty.png"
    empty_value --scale render "$P" 2024-06-21 --period 1 --scale '' --out "$work/empty.pdf"
    empty_value --period render "$P" 2024-06-21 --period '' --out "$work/empty.png"
    empty_value --out render "$P" 2024-06-21 --period 1 --out ''
    empty_value --months month-table "$P" 2024-06 --months '' --out "$work/empty.png"
    empty_value --out month-table "$P" 2024-06 --out ''
    empty_value --constituents render "$P" 2024-06-21 --period 1 --constituents '' --out "$work/empty.png"
  fi
  run 2 '--step needs a value (MINUTES)' heights "$P" 2024-06-21 --step
  run 0 '' heights "$P" 2024-06-21 --step 1440
  check "--step 1440 gives one height a day" grep -qF '"heights": [' "$work/out"
  for v in 1.5 1e9 4294967297 20abc 0 3661 -1 +5; do
    run 2 "DAYS must be a whole number from 1 to 3660, not \"$v\"" table "$P" 2024-06-21 "$v"
  done
  # Ranges at the end of the supported dates, one rule for every command:
  # a span ends at 9999-12-31 at the latest, a span past it is refused with
  # its true number of days (status, message, command and arguments).
  while IFS='|' read -r want msg args; do
    read -r -a words <<<"$args"
    for i in "${!words[@]}"; do [[ ${words[i]} == PORT ]] && words[i]=$P; done
    run "$want" "$msg" "${words[@]}"
  done <<'CASES'
2|3660 days from 9999-12-31 run past 9999-12-31|table PORT 9999-12-31 3660
2|2 days from 9999-12-31 run past 9999-12-31|heights PORT 9999-12-31 2
0||table PORT 9999-12-31 1
0||table PORT 9999-12-22 10
2|11 days from 9999-12-22 run past 9999-12-31|table PORT 9999-12-22 11
0||heights PORT 9999-12-30 2
0||export PORT 9999-12-01 9999-12-31 --format csv
2|not a date|export PORT 9999-12-01 10000-01-01 --format csv
0||lows PORT 9999-12-01 --below 1000
2|31 days from 9999-12-02 run past 9999-12-31|lows PORT 9999-12-02 --below 1000
2|31 days from 9999-12-31 run past 9999-12-31|lows PORT 9999-12-31
2|92 days from 9999-10-15 run past 9999-12-31|lows PORT 9999-10-15 --months 3
0||lows PORT 9999-10-01 --months 3 --below 1000
CASES
  # A search that ends on 9999-12-31 lists that day's low waters too.
  run 0 '' lows "$P" 9999-12-01 --below 10000 --csv
  check "lows up to 9999-12-31 lists the 31st" grep -q '^9999-12-31,' "$work/out"
  check "lows up to 9999-12-31 lists the 1st" grep -q '^9999-12-01,' "$work/out"
  if "$CLI" --help | grep -q month-table; then
    run 2 '2 months from 9999-12 run past 9999-12-31' month-table "$P" 9999-12 --months 2 --out "$work/x.pdf"
  fi
  # The render command's options (checked before anything is drawn).
  if [[ $(uname) == Linux ]] && "$CLI" --help | grep -q render; then
    run 2 '--out needs a value (FILE.png or FILE.pdf)' render "$P" 2024-06-21 --period 1 --out
    run 2 '--period needs a value (1, 7 or 42)' render "$P" 2024-06-21 --out x.png --period
    run 2 '--period needs a value (1, 7 or 42)' render "$P" 2024-06-21 --period --out x.png
    for v in 0 3 -1 abc 1.0; do
      run 2 "--period must be 1, 7 or 42 (one day, seven days or forty-two days), not \"$v\"" \
        render "$P" 2024-06-21 --period "$v" --out "$work/x.png"
    done
    run 2 '42 days from 9999-11-21 run past 9999-12-31' render "$P" 9999-11-21 --period 42 --out "$work/x.png"
    run 2 '7 days from 9999-12-26 run past 9999-12-31' render "$P" 9999-12-26 --period 7 --out "$work/x.png"
    # --now: a time of the days shown, written YYYY-MM-DDTHH:MM, on a picture.
    run 2 '--now needs a value (YYYY-MM-DDTHH:MM)' render "$P" 2024-06-21 --period 1 --out "$work/x.png" --now
    empty_value --now render "$P" 2024-06-21 --period 1 --now '' --out "$work/empty.png"
    for v in 2024-06-21 '2024-06-21 14:05' 2024-06-21T14:05:00 2024-06-21T24:00 2024-06-21T14:60 2024-06-31T10:00 \
             2024-6-21T10:00 x; do
      run 2 "--now: \"$v\" is not a time YYYY-MM-DDTHH:MM" render "$P" 2024-06-21 --period 1 --now "$v" --out "$work/x.png"
      check "--now $v wrote nothing" test ! -e "$work/x.png"
    done
    for c in "1 2024-06-22T00:00 png" "1 2024-06-20T23:59 png" "7 2024-06-28T00:00 png" "42 2024-06-21T10:00 png" \
             "1 2024-06-21T10:00 pdf"; do
      read -r days when ext <<<"$c"
      run 2 "--now: \"$when\" is not a time of the days shown" render "$P" 2024-06-21 --period "$days" --now "$when" \
        --out "$work/x.$ext"
      check "--now $when wrote nothing" test ! -e "$work/x.$ext"
    done
    run 0 '' render "$P" 2024-06-21 --period 7 --now 2024-06-27T23:59 --out "$work/now7.png"
    check "--now on the seventh day drew the week" test -s "$work/now7.png"
  fi
  ;;
output)
  # Output into a full disk is lost output: status 1 and why.
  for cmd in "table $FIXTURE 2024-06-21" "table $FIXTURE 2024-06-21 3 --json" "heights $FIXTURE 2024-06-21" "--help"; do
    # shellcheck disable=SC2086
    timeout 60 "$CLI" $cmd >/dev/full 2>"$work/err"
    got=$?
    if [[ $got != 1 ]] || ! grep -qF 'cannot write the output: No space left on device' "$work/err"; then
      echo "FAIL: $cmd > /dev/full -> status $got, stderr: $(head -c 300 "$work/err")"
      failures=$((failures + 1))
    fi
  done
  ;;
render-output)
  # A picture that cannot be written whole (a file size limit stands in for
  # a full disk) fails and leaves the old file as it was, and no scratch
  # file anywhere.
  mkdir "$work/tmp"
  export TMPDIR=$work/tmp
  for ext in pdf png; do
    mkdir "$work/$ext"
    out=$work/$ext/x.$ext
    echo old >"$out"
    (trap '' XFSZ; ulimit -f 8; exec timeout 120 "$CLI" render "$FIXTURE" 2024-06-21 --period 1 --out "$out") \
      >/dev/null 2>"$work/err"
    got=$?
    if [[ $got != 1 ]] || ! grep -qF "cannot write $out" "$work/err"; then
      echo "FAIL: render .$ext past the size limit -> status $got, stderr: $(head -c 300 "$work/err")"
      failures=$((failures + 1))
    fi
    check "the old .$ext kept" grep -qx old "$out"
    check "no scratch files left beside the .$ext" test "$(ls -A "$work/$ext")" = "x.$ext"
    check "no scratch files left in TMPDIR" test -z "$(ls -A "$work/tmp")"
    run 0 '' render "$FIXTURE" 2024-06-21 --period 1 --out "$out"
    check "the new .$ext written" test "$(wc -c <"$out")" -gt 1000
  done
  ;;
files)
  # --out by the one file rule, for export, month-table and render: a FIFO
  # and a device are written into and stay what they are, a link is
  # followed and stays a link, permissions (and the owner) are kept, a full
  # device names the system's reason; echoed arguments are escaped and short.
  chmod 755 "$work"
  # The checks run the tool as nobody too, who may not reach the build tree
  # (a clone in a 0700 home folder): the tool, its drawing program and the
  # port file are copied into a folder of this test's own that nobody can
  # read, and every check of this section runs those copies.
  mkdir "$work/prog"
  cp "$CLI" "$(dirname "$CLI")/varnokel-draw" "$FIXTURE" "$work/prog/"
  CLI=$work/prog/$(basename "$CLI")
  FIXTURE=$work/prog/$(basename "$FIXTURE")
  chmod -R a+rX "$work/prog"
  declare -A ext=([export]=csv [month-table]=png [render]=png)
  args() {  # the arguments of command $1 writing to $2
    case $1 in
    export) echo "export $FIXTURE 2024-06-01 2024-06-03 --format csv --out $2" ;;
    month-table) echo "month-table $FIXTURE 2024-06 --out $2" ;;
    render) echo "render $FIXTURE 2024-06-21 --period 1 --out $2" ;;
    esac
  }
  for cmd in export month-table render; do
    e=${ext[$cmd]}
    d=$work/$cmd
    mkdir -p "$d/real"
    # A FIFO: its reader gets the whole file.
    mkfifo "$d/out.fifo.$e"
    cat "$d/out.fifo.$e" >"$d/got" &
    reader=$!
    # shellcheck disable=SC2046
    run 0 '' $(args "$cmd" "$d/out.fifo.$e")
    wait "$reader"
    # shellcheck disable=SC2046
    run 0 '' $(args "$cmd" "$d/plain.$e")
    check "$cmd: the FIFO's reader got the file" cmp -s "$d/got" "$d/plain.$e"
    check "$cmd: the FIFO is still a FIFO" test -p "$d/out.fifo.$e"
    # A link: its target is written, the link stays.
    ln -s "real/target.$e" "$d/link.$e"
    # shellcheck disable=SC2046
    run 0 '' $(args "$cmd" "$d/link.$e")
    check "$cmd: the link is still a link" test -L "$d/link.$e"
    check "$cmd: the link's target written" cmp -s "$d/real/target.$e" "$d/plain.$e"
    # Permissions kept.
    echo old >"$d/private.$e"
    chmod 600 "$d/private.$e"
    # shellcheck disable=SC2046
    run 0 '' $(args "$cmd" "$d/private.$e")
    check "$cmd: 0600 kept" test "$(stat -c %a "$d/private.$e")" = 600
    check "$cmd: the file replaced" cmp -s "$d/private.$e" "$d/plain.$e"
    if [[ $(id -u) == 0 ]]; then
      # Copies of /dev/null and /dev/full of the test's own.
      mknod "$d/null.$e" c 1 3
      mknod "$d/full.$e" c 1 7
      # shellcheck disable=SC2046
      run 0 '' $(args "$cmd" "$d/null.$e")
      check "$cmd: the device is still a device" test -c "$d/null.$e"
      # shellcheck disable=SC2046
      run 1 "(write): No space left on device" $(args "$cmd" "$d/full.$e")
      check "$cmd: no 'Unknown error'" bash -c "! grep -q 'Unknown error' '$work/err'"
      check "$cmd: the full device is still a device" test -c "$d/full.$e"
      # As a user: nobody's own 0600 file in nobody's folder stays so.
      mkdir "$d/nobody"
      echo old >"$d/nobody/out.$e"
      chmod 600 "$d/nobody/out.$e"
      chown -R nobody:nogroup "$d/nobody"
      # shellcheck disable=SC2046
      check "$cmd as nobody: written" setpriv --reuid=nobody --regid=nogroup --clear-groups "$CLI" $(args "$cmd" "$d/nobody/out.$e")
      check "$cmd as nobody: 0600 kept" test "$(stat -c %a:%U "$d/nobody/out.$e")" = 600:nobody
      # A folder nobody may not write: refused with the reason, the file kept.
      echo old >"$d/real/locked.$e"
      chown nobody "$d/real/locked.$e"
      # shellcheck disable=SC2046
      setpriv --reuid=nobody --regid=nogroup --clear-groups "$CLI" $(args "$cmd" "$d/real/locked.$e") 2>"$work/err" >/dev/null
      got=$?
      check "$cmd as nobody in a folder not its own: status 1 ($got)" test "$got" = 1
      check "$cmd as nobody: the reason named" grep -qF "Permission denied" "$work/err"
      check "$cmd as nobody: the file kept" grep -qx old "$d/real/locked.$e"
    fi
    check "$cmd: no temporary files left" bash -c "! ls -A '$d' '$d/real' | grep -q '\.tmp-'"
  done
  # --out /dev/stdout writes to the standard output, whatever it is.
  "$CLI" export "$FIXTURE" 2024-06-01 2024-06-03 --format csv --out /dev/stdout | cat >"$work/stdout.csv"
  check "export --out /dev/stdout into a pipe" cmp -s "$work/stdout.csv" "$work/export/plain.csv"
  "$CLI" export "$FIXTURE" 2024-06-01 2024-06-03 --format csv --out /dev/stdout >"$work/stdout2.csv"
  check "export --out /dev/stdout into a file" cmp -s "$work/stdout2.csv" "$work/export/plain.csv"
  # Echoed arguments are escaped and shortened.
  esc=$'\e[2J\e]0;x\a'$(printf 'y%.0s' {1..300})
  run 2 'is not a date (YYYY-MM-DD)' export "$FIXTURE" "$esc" 2024-06-03 --format csv
  check "export: no raw escape codes in the message" bash -c "! grep -q \$'\\x1b' '$work/err'"
  check "export: the message is short" test "$(wc -c <"$work/err")" -lt 300
  run 2 'the format must be csv or ics, not "\x1B[2J' export "$FIXTURE" 2024-06-01 2024-06-03 --format "$esc"
  run 2 'unknown option "--\x1B[2J' export "$FIXTURE" 2024-06-01 2024-06-03 "--$esc"
  run 2 'is not a month (YYYY-MM)' month-table "$FIXTURE" "$esc" --out "$work/x.png"
  check "month-table: no raw escape codes in the message" bash -c "! grep -q \$'\\x1b' '$work/err'"
  check "month-table: the message is short" test "$(wc -c <"$work/err")" -lt 300
  run 2 '--months must be a whole number from 1 to 12 for a PNG, not "\x1B[2J' month-table "$FIXTURE" 2024-06 --months "$esc" --out "$work/x.png"
  ;;
*)
  echo "unknown section $SECTION"
  exit 2
  ;;
esac

if ((failures > 0)); then
  echo "$failures check(s) failed in $SECTION"
  exit 1
fi
echo "all checks passed in $SECTION"
