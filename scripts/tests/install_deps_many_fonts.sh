#!/usr/bin/env bash
# install-deps must find IPAGothic in a long font list: a fake fc-list that
# prints thousands of families with IPAGothic near the top.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/fc-list" <<'FAKE'
#!/usr/bin/env bash
echo "DejaVu Sans"
echo "IPAGothic,IPAゴシック"
for i in $(seq 1 20000); do echo "Filler Font Family Number $i With A Long Name"; done
FAKE
chmod +x "$tmp/fc-list"
PATH="$tmp:$PATH" bash "$here/scripts/install-deps"
# And a list without it must still be refused.
cat > "$tmp/fc-list" <<'FAKE'
#!/usr/bin/env bash
for i in $(seq 1 20000); do echo "Filler Font Family Number $i"; done
FAKE
if PATH="$tmp:$PATH" bash "$here/scripts/install-deps" 2>/dev/null; then
  echo "install-deps accepted a font list without IPAGothic" >&2; exit 1
fi
echo "ok"
