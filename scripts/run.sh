#!/usr/bin/env bash
# Installs what is missing, builds build/korvendale and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cd "$root"
cmake --preset default >/dev/null
cmake --build --preset default --target korvendale
exec "$root/build/korvendale"
