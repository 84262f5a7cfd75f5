#!/usr/bin/env bash
# Builds the host and runs it on the sample game. Arguments go to the host.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
exec build/ios/lanternfall "$@"
