#!/usr/bin/env bash
# The browser tests: builds the browser game into DIR (scripts/web --build-only), checks the size
# of its download, then drives it in headless Chromium (browser.test.js).
# Usage: tests/web/run.sh DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dir=${1:?usage: run.sh DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  echo "run.sh: puppeteer-core is missing: run scripts/setup" >&2
  exit 1
fi
start=$(date +%s)
BUILD_DIR="$dir" JOBS="${BH_WEB_JOBS:-2}" "$root/scripts/web" --build-only
echo "web build: $(( $(date +%s) - start )) s"
cd "$here"
BH_WEB_BUILD="$dir" node --test browser.test.js
echo "web build and browser tests: $(( $(date +%s) - start )) s"
