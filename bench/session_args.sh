# The arguments of the session scripts, KIND COUNT [TOOL]; sourced by them. session_args MIN_COUNT
# "$@" sets kind, count and tool (an absolute path; TOOL defaults to $REPR_TOOL, else build/repr),
# or prints the usage and exits with status 2.
# shellcheck shell=bash

session_args() {
  local min_count=$1
  shift
  if [[ $# -lt 2 || $# -gt 3 || ! $1 =~ ^(4|8|16)$ || ! $2 =~ ^[1-9][0-9]{0,8}$ ]] ||
    (($2 < min_count)); then
    echo "usage: $0 KIND COUNT [TOOL]   (KIND 4, 8 or 16; COUNT >= $min_count)" >&2
    exit 2
  fi
  # shellcheck disable=SC2034  # the caller's variables
  kind=$1 count=$2
  local script_dir
  script_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  tool=${3:-${REPR_TOOL:-$script_dir/../build/repr}}
  [[ -x $tool ]] || { echo "$0: no executable tool at $tool" >&2; exit 2; }
  tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
}
