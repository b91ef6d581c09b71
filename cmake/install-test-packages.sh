#!/bin/sh
# Installs the Debian packages that building and running every test needs, and only those that
# are missing: with sudo unless run as root. cmake/OptionalTools.cmake names the same packages
# when it finds one missing.
set -eu

packages="cmake g++ make libgtest-dev libbenchmark-dev python3 tmux librsvg2-bin time valgrind
clang libclang-rt-14-dev man-db dpkg-dev lintian python3-pandas python3-matplotlib
slurm-wlm munge parallel"

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

as_root=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "$0: needs root, or sudo, to install:$missing" >&2
    exit 1
  fi
  as_root="sudo"
fi
echo "Installing:$missing"
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# $missing is a list of package names, split on purpose.
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
