#!/bin/sh
# Items from the console: summoned items are carried at once, the search button answers presses.
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
out=$("$bin" --headless --data-dir "$dir" --exec "scene Level1; wait 1; give Lockpick 2; give Doll; press SearchButton; state") ||
    fail "exit $?"
echo "$out" | grep -q '"inventory":\[{"itemId":100,"type":"Lockpick"},{"itemId":101,"type":"Lockpick"},{"itemId":102,"type":"Doll"}\]' ||
    fail "inventory: $out"
echo "$out" | grep -q '"slots":\[{"type":"Lockpick","count":2,"alpha":1.0}' || fail "slots: $out"
"$bin" --headless --data-dir "$dir" --exec "scene Level1; give Sword" 2>"$dir/err"; rc=$?
[ $rc -eq 2 ] || fail "a bad type exited $rc"
grep -q 'TYPE must be Key, Crowbar, Lockpick or Doll' "$dir/err" || fail "reason: $(cat "$dir/err")"
echo ok
