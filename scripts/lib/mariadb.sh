# Shell functions for a private MariaDB server in a folder of its own: used by the throwaway server of
# the tests and by the embedded local database. Source this file; nothing here touches the system's
# own MariaDB service.

# The server binary lives in /usr/sbin, which a normal user's PATH may lack.
case ":$PATH:" in *:/usr/sbin:*) ;; *) PATH=$PATH:/usr/sbin ;; esac

mdb_free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

# mdb_tmpdir DATADIR: the server's own folder for its temporary tables, beside its data. A server deletes
# every "#sql…" file of its temporary folder when it starts, so servers sharing /tmp would delete each
# other's live temporary tables: each gets its own.
mdb_tmpdir() { printf '%s.tmp' "${1%/}"; }

# mdb_init DATADIR: creates the data directory when it is new.
mdb_init() {
  local dir=$1
  if [ -d "$dir/mysql" ]; then return 0; fi
  mkdir -p "$dir" "$(mdb_tmpdir "$dir")"
  mariadb-install-db --no-defaults --datadir="$dir" --tmpdir="$(mdb_tmpdir "$dir")" --user="$(id -un)" \
    --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 || {
      cat "$dir/install.log" >&2; return 1; }
}

# mdb_start DATADIR PORT [SERVER OPTION...]: starts the server (loopback only) and waits until it answers.
mdb_start() {
  local dir=$1 port=$2
  local extra=("${@:3}")
  mdb_init "$dir" || return 1
  mkdir -p "$(mdb_tmpdir "$dir")"
  mariadbd --no-defaults --datadir="$dir" --tmpdir="$(mdb_tmpdir "$dir")" --socket="$dir/s" --port="$port" \
    --bind-address=127.0.0.1 \
    --user="$(id -un)" --skip-log-bin --character-set-server=utf8mb4 --collation-server=utf8mb4_hungarian_ci \
    --innodb-buffer-pool-size=256M --innodb-flush-log-at-trx-commit=2 --max-connections=500 \
    --pid-file="$dir/mariadbd.pid" --log-error="$dir/error.log" "${extra[@]}" >/dev/null 2>&1 &
  echo $! >"$dir/server.pid"
  echo "$port" >"$dir/port"
  local i
  for i in $(seq 1 300); do
    if mariadb-admin --no-defaults --socket="$dir/s" -uroot ping >/dev/null 2>&1; then return 0; fi
    if ! kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
      echo "A MariaDB szerver nem indult el:" >&2; tail -20 "$dir/error.log" >&2; return 1
    fi
    sleep 0.1
  done
  echo "A MariaDB szerver nem válaszol (30 s)." >&2
  return 1
}

# mdb_running DATADIR: true while the server of that folder runs.
mdb_running() {
  local dir=$1
  [ -f "$dir/server.pid" ] && kill -0 "$(cat "$dir/server.pid")" 2>/dev/null &&
    mariadb-admin --no-defaults --socket="$dir/s" -uroot ping >/dev/null 2>&1
}

# mdb_stop DATADIR: stops the server and waits for it to end.
mdb_stop() {
  local dir=$1
  [ -f "$dir/server.pid" ] || { rm -rf "$(mdb_tmpdir "$dir")"; return 0; }
  local pid
  pid=$(cat "$dir/server.pid")
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    local i
    for i in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/server.pid"
  rm -rf "$(mdb_tmpdir "$dir")"
}

# mdb_sql DATADIR: runs SQL from stdin as the server's root over its socket.
mdb_sql() {
  mariadb --no-defaults --socket="$1/s" -uroot "${@:2}"
}

# mdb_restart DATADIR [SERVER OPTION...]: stops the server of that folder and starts it again on the same
# port (the reliability tests restart a private server of their own while the program runs).
mdb_restart() {
  local dir=$1
  local port
  port=$(cat "$dir/port")
  mdb_stop "$dir"
  mdb_start "$dir" "$port" "${@:2}"
}
