#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds wireframe and runs its tests: bash scripts/test.sh [preset]
#   default, debug, asan  the whole build and every test but the long ones
#   tsan                  the thread sanitizer over what runs threads: the units of the number
#                         core that spread their work, the platform's units, and the window,
#                         terminal and command-line end-to-end cases
#   coverage              the unit tests of an instrumented build, then the line and branch
#                         coverage of src/, headers included, printed per library (gcovr;
#                         each file's in build/coverage/coverage.txt); figures to read, not a gate
# WIREFRAME_WERROR=ON makes every compiler warning an error (CI builds so).
# WIREFRAME_CANARIES=ON runs the tests beside canaries that take each pid the tests free
# (tests/canary/run_with_canaries.sh): a test that signals a process it did not start fails the
# run (CI runs so).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/debian-packages.sh
wireframe_ensure_packages all
preset=${1:-default}
cmake --preset "$preset" -DWIREFRAME_WERROR="${WIREFRAME_WERROR:-OFF}" >/dev/null
case $preset in
  tsan)
    cmake --build --preset tsan -j "$(nproc)" --target numeric_test platform_test wireframe \
      wf_window_module image_tool window_pointer movie_check
    # The installed case installs the whole build, which this one leaves mostly unbuilt; it
    # runs no thread of its own.
    ctest --preset tsan -j "$(nproc)" -LE long \
      -R '^(SingleCircular\.|RunSignals|Terminal|TypeAhead|Window|Tones|WakeEvents)|^e2e\.(window|terminal|command-line)\.' \
      -E '^e2e\.window\.installed$'
    ;;
  coverage)
    cmake --build --preset coverage -j "$(nproc)"
    find build/coverage -name '*.gcda' -delete
    # The sweeps that agree the number core with its steps over a whole range take minutes
    # without optimization; the other cases reach the same code.
    ctest --preset coverage -j "$(nproc)" -L unit -E '^SingleCircular\.AgreesWithItsSteps'
    # Headers are compiled through the include roots in the build tree (links into src/): both
    # names are let in, and the table takes each back to its file of src/.
    gcovr --root . --filter 'src/' --filter 'build/coverage/include/' \
      --object-directory build/coverage --json build/coverage/coverage.json
    python3 scripts/coverage_table.py build/coverage/coverage.json build/coverage/coverage.txt
    ;;
  *)
    cmake --build --preset "$preset" -j "$(nproc)"
    canaries=()
    [ "${WIREFRAME_CANARIES:-OFF}" != ON ] || canaries=(bash tests/canary/run_with_canaries.sh)
    "${canaries[@]}" ctest --preset "$preset" -j "$(nproc)" -LE long
    ;;
esac
