# Where `make install` puts Horalux and `make uninstall` looks for it: system-wide for root, per user
# otherwise. Sourced by install.sh and uninstall.sh.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
if [ "$(id -u)" -eq 0 ]; then
  app=/opt/horalux
  bin=/usr/local/bin
  share=/usr/local/share
  machine_dir=/etc/horalux
else
  app=$data_home/horalux
  bin=$HOME/.local/bin
  share=$data_home
  machine_dir=$app
fi
manifest=$app/install-manifest
