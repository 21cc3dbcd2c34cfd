#!/bin/bash
# varnokel-cli lows: the list of the finder, its JSON, and the options it
# refuses (status 2, the message naming the option).
cli="$1"
fail=0
check() {  # name, wanted status, pattern of the output (stdout and stderr), command...
    local name="$1" want="$2" pattern="$3"
    shift 3
    local out status
    out=$("$cli" "$@" 2>&1)
    status=$?
    if [ "$status" != "$want" ] || ! grep -qE -- "$pattern" <<<"$out"; then
        echo "FAIL $name: status $status (want $want); output: $out"
        fail=1
    fi
}
# The spring low waters of Tokyo by day: each line a date, weekday, time,
# height at or below the limit, 潮名, sunrise and sunset; the count at the end.
check "text" 0 '^2024-04-[0-9]{2} \([日月火水木金土]\) +[0-9]{1,2}:[0-9]{2} +-?[0-9]+cm (大潮|中潮|小潮|長潮|若潮)  日の出 [0-9]+:[0-9]{2}  日の入 [0-9]+:[0-9]{2}' \
    lows 13東京.td2 2024-04-01 --below 10 --daylight
check "count" 0 '^[1-9][0-9]* 件$' lows 13東京.td2 2024-04-01 --below 10 --daylight
check "json" 0 '^\{"port": "東京", "file": "13東京.td2", "count": [1-9][0-9]*, "lows": \[\{"date": "2024-04-[0-9]{2}", "weekday": "[日月火水木金土]", "holiday": (null|"[^"]+"), "time": "[0-9:]+", "height": -?[0-9]+, "tide_kind": "[^"]+", "sunrise": "[0-9:]+", "sunset": "[0-9:]+"\}' \
    lows 13東京.td2 2024-04-01 --below 10 --daylight --json
check "none" 0 '^条件に合う干潮はありません$' lows 13東京.td2 2024-04-01 --below -1000
check "none json" 0 '"count": 0, "lows": \[\]\}' lows 13東京.td2 2024-04-01 --below -1000 --json
# Days off over a year end: only 土, 日 or a holiday's name.
out=$("$cli" lows 13東京.td2 2024-12-15 --months 2 --below 60 --days-off)
if grep -E '^20[0-9]{2}-' <<<"$out" | grep -vE '\((土|日)\)|  [^ ]+$' | grep -q .; then
    echo "FAIL days off: $out"; fail=1
fi
grep -q '^2025-01-' <<<"$out" || { echo "FAIL year end: $out"; fail=1; }
for bad in "--months 0" "--months 13" "--months 1.5" "--months"; do
    check "$bad" 2 '--months' lows 13東京.td2 2024-04-01 $bad
done
for bad in "--below abc" "--below 10001" "--below -1000.5" "--below 1e3" "--below"; do
    check "$bad" 2 '--below' lows 13東京.td2 2024-04-01 $bad
done
# --csv: the header and one row a low water, as the window's 保存 writes them.
csv=$("$cli" lows 13東京.td2 2024-04-01 --below 10 --daylight --csv | tr -d '\r')
[ "$(head -1 <<<"$csv")" = $'\xEF\xBB\xBF日付,曜日,時刻,潮位(cm),潮名,日の出,日の入,港,時間帯,祝日' ] || { echo "FAIL csv header: $csv"; fail=1; }
rows=$(tail -n +2 <<<"$csv" | grep -cE '^2024-04-[0-9]{2},[日月火水木金土],[0-9:]+,-?[0-9]+,[^,]+,[0-9:]+,[0-9:]+,東京,JST,')
count=$("$cli" lows 13東京.td2 2024-04-01 --below 10 --daylight | tail -1)
[ "$rows 件" = "$count" ] || { echo "FAIL csv rows $rows, text $count"; fail=1; }
check "csv and json" 2 '^varnokel-cli lows: --json and --csv cannot be used together$' lows 13東京.td2 2024-04-01 --csv --json
check "no date" 2 'not a date' lows 13東京.td2 2024-02-30
check "no port" 1 '' lows どこにもない港 2024-04-01
exit $fail
