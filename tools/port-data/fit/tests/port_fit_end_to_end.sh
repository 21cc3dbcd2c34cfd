#!/usr/bin/env bash
# port-fit end to end on a two-station fixture: a station's file replaces the
# TICON port on its gauge, the other TICON port stays, SOURCE.txt starts with
# the notice's two lines, the program reads the fitted file back; a damaged
# table stops the tool with the file and line and leaves the output folder
# exactly as it was.
set -euo pipefail
fit=$1 cli=$2 shipped=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/tables/2024" "$tmp/ticon" "$tmp/out"

{
  printf 'code\tname\tprefecture\tjis_code\tlatitude_dm\tlongitude_dm\n'
  printf 'AA\t試験港\t東京都\t13\t35.39\t139.46\n'
  printf 'AB\t第二試験港\t大阪府\t27\t34.39\t135.26\n'
} > "$tmp/tables/stations.tsv"
# A year of hourly heights, whole cm, of a two-constituent tide.
/usr/bin/python3 - "$tmp" <<'PY'
import datetime, math, sys
for code in ("AA", "AB"):
    lines = []
    d = datetime.date(2024, 1, 1)
    for n in range(366):
        t0 = n * 24
        hours = "".join("%3d" % round(120 + 80 * math.cos(math.radians(28.984104 * (t0 + h) - 40))
                                       + 20 * math.cos(math.radians(15.041069 * (t0 + h) - 200)))
                        for h in range(24))
        lines.append(hours + "%2d%2d%2d" % (d.year % 100, d.month, d.day) + code + "9999999" * 8)
        d += datetime.timedelta(days=1)
    open("%s/tables/2024/%s.txt" % (sys.argv[1], code), "w").write("\n".join(lines) + "\n")
PY
# The TICON set: the shipped 80基隆 as it is, and a copy of it moved onto
# the first station.
cp "$shipped/80基隆.td2" "$tmp/ticon/80基隆.td2"
{ printf '"試験旧",35.39,139.46,62.14\r\n' | iconv -f UTF-8 -t CP932; tail -n +2 "$shipped/80基隆.td2"; } \
  > "$tmp/ticon/13試験旧.td2"
printf 'TICON header\n\nPort file / station id:\n  13試験旧.td2  ticon/old  x\n  80基隆.td2  ticon/keelung  x\n' \
  > "$tmp/ticon/SOURCE.txt"

"$fit" --tables "$tmp/tables" --ticon "$tmp/ticon" --out "$tmp/out" --report "$tmp/report.tsv" > "$tmp/log"
for f in 13試験港.td2 13試験港.tdx 27第二試験港.td2 27第二試験港.tdx 80基隆.td2 SOURCE.txt; do
  [[ -f $tmp/out/$f ]] || { echo "missing $f"; ls "$tmp/out"; exit 1; }
done
[[ ! -e $tmp/out/13試験旧.td2 ]] || { echo "the replaced port is still there"; exit 1; }
cmp "$tmp/ticon/80基隆.td2" "$tmp/out/80基隆.td2"
[[ ! -e $tmp/out/80基隆.tdx ]] || { echo "a TICON port got a companion file"; exit 1; }
grep -qx 'nodal=yearly' "$tmp/out/13試験港.tdx"
[[ $(grep -c '^[^#n].*,.*,' "$tmp/out/13試験港.tdx") == 20 ]] || { cat "$tmp/out/13試験港.tdx"; exit 1; }
# The report: the 12-fold hold-out score of each station and their median.
head -1 "$tmp/report.tsv" | grep -q $'\tholdout_12\tholdout_worst_month\t'
/usr/bin/python3 - "$tmp/report.tsv" <<'PY'
import sys
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1], encoding="utf-8")]
head, body, summary = rows[0], [r for r in rows[1:] if not r[0].startswith("#")], rows[-1][0]
assert len(body) == 2, body
for r in body:
    fit, hold = float(r[head.index("rms_fit")]), float(r[head.index("holdout_12")])
    # whole-cm heights of a two-constituent tide: the rounding floor, 0.29 cm
    assert 0.25 < fit < 0.33 and fit <= hold < 0.36, r
assert summary.startswith("# stations 2: ") and "12-fold hold-out RMS median" in summary, summary
PY
head -1 "$tmp/out/SOURCE.txt" | grep -qx '気象庁「潮位表」（2024年）を加工して作成'
grep -q '^    13試験旧.td2 -> 13試験港.td2  (0.0 km)$' "$tmp/out/SOURCE.txt"
grep -q '^  13試験港.td2  jma/AA  35.39 139.46  Z0=1\(19\.9[0-9]\|20\.0[0-9]\) ' "$tmp/out/SOURCE.txt"
grep -q '^    80基隆.td2  (nearest station' "$tmp/out/SOURCE.txt"

# The fitted files, read by the program, give back the fixture's tide on
# 1 June (the heights were rounded to whole cm), with the companion file and
# with the port file alone.
"$cli" heights "$tmp/out/13試験港.td2" 2024-06-01 1 --step 60 > "$tmp/heights.json"
"$cli" heights "$tmp/out/13試験港.td2" 2024-06-01 1 --step 60 --constituents 40 > "$tmp/heights40.json"
cmp -s "$tmp/heights.json" "$tmp/heights40.json" && { echo "the companion file changed nothing"; exit 1; }
/usr/bin/python3 - "$tmp/heights.json" <<'PY'
import json, math, sys
got = json.load(open(sys.argv[1]))["days"][0]["heights"]
t0 = 152 * 24  # 1 June 2024, 0 h JST
want = [120 + 80 * math.cos(math.radians(28.984104 * (t0 + h) - 40))
        + 20 * math.cos(math.radians(15.041069 * (t0 + h) - 200)) for h in range(24)]
worst = max(abs(a - b) for a, b in zip(got, want))
sys.exit(0 if len(got) == 24 and worst < 1.0 else "1 June differs by %.2f cm" % worst)
PY
/usr/bin/python3 - "$tmp/heights40.json" <<'PY'
import json, math, sys
got = json.load(open(sys.argv[1]))["days"][0]["heights"]
t0 = 152 * 24
want = [120 + 80 * math.cos(math.radians(28.984104 * (t0 + h) - 40))
        + 20 * math.cos(math.radians(15.041069 * (t0 + h) - 200)) for h in range(24)]
worst = max(abs(a - b) for a, b in zip(got, want))
sys.exit(0 if len(got) == 24 and worst < 1.0 else "1 June (40 alone) differs by %.2f cm" % worst)
PY

# A damaged line in the second station's table: the tool stops, and the
# output stays as it was although the first station's heights changed.
before=$(cd "$tmp/out" && sha256sum -- * | sort)
sed -i 's/^.../150/' "$tmp/tables/2024/AA.txt"
sed -i '100s/^\(.\{60\}\).*/\1/' "$tmp/tables/2024/AB.txt"
if "$fit" --tables "$tmp/tables" --ticon "$tmp/ticon" --out "$tmp/out" > "$tmp/log" 2> "$tmp/err"; then
  echo "port-fit accepted a damaged table"; exit 1
fi
grep -q 'AB.txt: line 100: length 60' "$tmp/err" || { cat "$tmp/err"; exit 1; }
after=$(cd "$tmp/out" && sha256sum -- * | sort)
[[ $before == "$after" ]] || { echo "the output folder changed"; exit 1; }
echo ok
