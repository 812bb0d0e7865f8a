#!/bin/sh
# `make play` builds the game alone (not the tests nor the benchmarks); `make test` builds all.
src="$2"
fail() { echo "FAIL: $*"; exit 1; }
command -v make >/dev/null || { echo "skip: no make"; exit 0; }
play=$(make -s -n -C "$src" play CMAKE=cmake JOBS=2 2>&1) || fail "make -n play: $play"
builds=$(echo "$play" | grep -- '--build') || fail "make play builds nothing: $play"
[ "$(echo "$builds" | wc -l)" -eq 1 ] || fail "make play runs more than one build: $builds"
echo "$builds" | grep -q -- '--target nyxmoor$' || fail "make play builds more than the game: $builds"
test=$(make -s -n -C "$src" test-release CMAKE=cmake JOBS=2 2>&1) || fail "make -n test-release: $test"
echo "$test" | grep -- '--build' | grep -q -- '--target' && fail "make test builds only some targets: $test"
echo "$test" | grep -q 'ctest' || fail "make test runs no tests: $test"
echo ok
