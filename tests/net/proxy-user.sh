#!/bin/sh
# Creates (once) the system user the SOCKS5 proxy of the net tests checks
# user names and passwords against. Needs root; prints nothing when the user
# is already there with that password.
set -eu
user="${1:-hallproxy}"
pass="${2:-hallproxy-pw}"
if ! id "$user" >/dev/null 2>&1; then
  useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
fi
echo "$user:$pass" | chpasswd
