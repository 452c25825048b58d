# Sourced by the start-up benches: write_refused_config FILE SETTINGS_ROOT writes a client configuration
# whose requests all go to a refused local port, so a start measures the client alone.
write_refused_config() {
  cat >"$1" <<INI
[server]
address=127.0.0.1
account_port=1
[update]
host=127.0.0.1:1
[contact]
service_qq=800012345
[storage]
settings_root=$2
INI
}
