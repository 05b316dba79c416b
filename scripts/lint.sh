#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The tree's habits that need no build: every C++ file in the committed format (.clang-format),
# every shell script clean under shellcheck (.shellcheckrc) and the page's JavaScript (and its
# tests') under ESLint (.eslintrc.json). bash scripts/lint.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-packages.sh
wireframe_ensure_packages all
git ls-files -z '*.cpp' '*.hpp' '*.h' | xargs -0 clang-format --dry-run -Werror
git ls-files -z '*.sh' .ci/run | xargs -0 shellcheck -x
# Debian's ESLint lives in /usr/share/nodejs, which a Node.js from elsewhere does not search.
git ls-files -z '*.js' | NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} xargs -0 eslint
echo "lint: the C++ is formatted, the shell scripts and the JavaScript are clean"
