#!/bin/sh
# Runs a build's tests: scripts/ctest.sh BUILD_DIR [ctest arguments].
# The busy tests take one of the "cpus" declared here, one a core; the tests
# labelled "waits" (windows on the real clock, X input) take none and run
# beside them, up to six at once.
set -e
dir=$1
shift
cores=$(nproc)
spec="$(cd "$dir" && pwd)/cpus.json"
printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpus": [{"id": "0", "slots": %d}]}]}\n' "$cores" >"$spec"
exec ctest --test-dir "$dir" --output-on-failure --resource-spec-file "$spec" -j"$((cores + 6))" "$@"
