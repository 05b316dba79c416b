#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The tree's habits that need no build: every C++ file in the committed format (.clang-format)
# and every shell script clean under shellcheck (.shellcheckrc). bash scripts/lint.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-packages.sh
wireframe_ensure_packages all
git ls-files -z '*.cpp' '*.hpp' '*.h' | xargs -0 clang-format --dry-run -Werror
git ls-files -z '*.sh' .ci/run | xargs -0 shellcheck -x
echo "lint: the C++ is formatted and the shell scripts are clean"
