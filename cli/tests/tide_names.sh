#!/bin/bash
# --tide-names: the default gives the same bytes as before (moon-age), lunar
# names every day by its old-calendar day in the table, the CSV, the
# iCalendar file and the pictures; other values are refused naming the option.
cli="$1"
py=/usr/bin/python3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
say() { echo "FAIL $*"; fail=1; }

# The default is the moon age, byte for byte.
for cmd in "table 13東京.td2 2029-12-01 31 --json" "export 13東京.td2 2029-12-01 2029-12-31 --format csv"; do
    "$cli" $cmd > "$tmp/a" && "$cli" $cmd --tide-names moon-age > "$tmp/b" && "$cli" --tide-names moon-age $cmd > "$tmp/c" \
        || say "$cmd"
    cmp -s "$tmp/a" "$tmp/b" && cmp -s "$tmp/a" "$tmp/c" || say "default differs: $cmd"
done

# By the old calendar: each day's tide_kind is the table's name of its 旧暦 day.
# December 2029: a new moon close to midnight (12-06) parts the two rules on some days.
"$cli" table 13東京.td2 2029-12-01 31 --json --tide-names lunar > "$tmp/lunar.json" || say "table lunar"
"$cli" table 13東京.td2 2029-12-01 31 --json > "$tmp/age.json"
$py - "$tmp/lunar.json" "$tmp/age.json" <<'PY' || fail=1
import json, sys
table = {}
for first, last, name in ((1, 2, "大潮"), (3, 6, "中潮"), (7, 9, "小潮"), (10, 10, "長潮"), (11, 11, "若潮"),
                          (12, 13, "中潮"), (14, 17, "大潮"), (18, 21, "中潮"), (22, 24, "小潮"), (25, 25, "長潮"),
                          (26, 26, "若潮"), (27, 28, "中潮"), (29, 30, "大潮")):
    for d in range(first, last + 1):
        table[d] = name
lunar = json.load(open(sys.argv[1]))["days"]
age = json.load(open(sys.argv[2]))["days"]
differ = 0
for l, a in zip(lunar, age):
    want = table[l["lunar_date"]["day"]]
    if l["tide_kind"] != want or l["panel"]["moon"][5] != " " + want + " ":
        print("FAIL", l["date"], l["tide_kind"], want); sys.exit(1)
    differ += a["tide_kind"] != want
if differ == 0:
    print("FAIL the moon age names every day alike"); sys.exit(1)
PY

# The CSV's 潮名 column (6th) by the 旧暦 column (11th); the iCalendar
# descriptions carry the same names.
"$cli" export 13東京.td2 2029-12-01 2029-12-31 --format csv --tide-names lunar > "$tmp/lunar.csv" || say "csv"
$py - "$tmp/lunar.csv" <<'PY' || fail=1
import csv, io, re, sys
names = {}
for first, last, name in ((1, 2, "大潮"), (3, 6, "中潮"), (7, 9, "小潮"), (10, 10, "長潮"), (11, 11, "若潮"),
                          (12, 13, "中潮"), (14, 17, "大潮"), (18, 21, "中潮"), (22, 24, "小潮"), (25, 25, "長潮"),
                          (26, 26, "若潮"), (27, 28, "中潮"), (29, 30, "大潮")):
    for d in range(first, last + 1):
        names[d] = name
rows = list(csv.reader(io.StringIO(open(sys.argv[1], encoding="utf-8-sig").read(), newline="")))
for r in rows[1:]:
    day = int(re.search(r"月(\d+)日", r[10]).group(1))
    if r[5] != names[day]:
        print("FAIL csv", r); sys.exit(1)
PY
"$cli" export 13東京.td2 2029-12-01 2029-12-31 --format ics --tide-names lunar > "$tmp/lunar.ics" || say "ics"
"$cli" export 13東京.td2 2029-12-01 2029-12-31 --format ics > "$tmp/age.ics"
cmp -s "$tmp/lunar.ics" "$tmp/age.ics" && say "ics alike"
# The pictures: the 42-day view names the days otherwise.
if [ -x "$(dirname "$cli")/varnokel-draw" ]; then
    QT_QPA_PLATFORM=offscreen "$cli" render 13東京.td2 2029-12-01 --period 42 --out "$tmp/age.png" || say render
    QT_QPA_PLATFORM=offscreen "$cli" render 13東京.td2 2029-12-01 --period 42 --tide-names lunar --out "$tmp/lunar.png" \
        || say "render lunar"
    cmp -s "$tmp/age.png" "$tmp/lunar.png" && say "render alike"
fi

# Refused, naming the option.
for bad in "--tide-names" "--tide-names lunar-calendar" "--tide-names Lunar" "--tide-names ''"; do
    out=$(eval "\"$cli\" table 13東京.td2 2024-06-01 $bad" 2>&1)
    status=$?
    [ "$status" = 2 ] && grep -q -- "--tide-names" <<<"$out" || say "$bad: $status $out"
done
exit $fail
