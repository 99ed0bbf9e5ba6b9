# Shared by scripts/test and scripts/run: the Debian packages the build needs, installed when
# missing (as root; otherwise they are named and the script stops).
packages=(build-essential cmake ninja-build pkg-config python3 iso-codes
  libwxgtk3.2-dev libboost-regex-dev libcurl4-openssl-dev libxml2-dev libsecret-1-dev
  libcpp-httplib-dev nlohmann-json3-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth locales-all desktop-file-utils libgtk-3-dev poppler-utils openbox)

ensure_packages() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "These Debian packages are missing; install them as root and run again:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# configure <folder> <cmake options...>: configures, the log beside the folder.
configure() {
  local dir=$1; shift
  mkdir -p "$(dirname "$dir")"
  cmake -S "$root" -B "$dir" -G Ninja "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
}

# build <folder> <cmake options...>: configures and builds every target.
build() {
  configure "$@" || return 1
  cmake --build "$1" -j "$jobs"
}
