#!/usr/bin/env bash
# Builds the Debian package from this build tree with CPack and checks it (check_package.sh).
# Usage: run_package_test.sh CPACK BUILD_DIR
set -euo pipefail
cpack=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/babyhouse_*.deb)
"$here/check_package.sh" "$deb" --lintian
