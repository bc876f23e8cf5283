# shellcheck shell=bash
# Sourced by the CI scripts: Debian packages installed only when what they provide is missing.
#   need_command NAME PACKAGE    need_file PATH PACKAGE    then    install_needed [apt-get options]
# install_packages [apt-get options] PACKAGES... installs at once (apt-get update runs once).

needed_packages=()
apt_lists_updated=no

need_command() { command -v "$1" >/dev/null || needed_packages+=("$2"); }
need_file() { [ -e "$1" ] || needed_packages+=("$2"); }

install_packages() {
  echo "installing: $*"
  if [ "$apt_lists_updated" = no ]; then
    apt-get update -qq </dev/null
    apt_lists_updated=yes
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$@" \
    </dev/null >/dev/null
}

# shellcheck disable=SC2120 # apt-get options are optional
install_needed() {
  if ((${#needed_packages[@]})); then install_packages "$@" "${needed_packages[@]}"; fi
  needed_packages=()
}
