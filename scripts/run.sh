#!/usr/bin/env bash
# Installs what is missing, builds every target of the default preset (the
# program, the core simulator beside it and the tests) and starts
# build/korvendale.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
"$root/scripts/setup.sh"
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
exec "$root/build/korvendale"
