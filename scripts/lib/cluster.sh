# Shell functions for a private three-node MariaDB Galera cluster on loopback ports, each node in a
# folder of its own under one cluster folder. Used by scripts/cluster and by the cluster reliability test
# and benchmark. Source this file after scripts/lib/mariadb.sh; nothing here touches the system's MariaDB.
#
#   CLUSTER/nN/data    node N's data directory        CLUSTER/nN/s          its socket
#   CLUSTER/nN/error.log                              CLUSTER/nN/server.pid its process id
#   CLUSTER/ports      "client gcomm sst ist" per node, one line each (chosen at the first start)
#   CLUSTER/hosts      the program's sql_host list: 127.0.0.1:P1,127.0.0.1:P2,127.0.0.1:P3

cl_provider=/usr/lib/galera/libgalera_smm.so

# The account the nodes run as: the caller, or "nobody" for root (the rsync state transfer's daemon
# drops root to "nobody", which then could not write a node's files).
cl_user() { if [ "$(id -u)" -eq 0 ]; then echo nobody; else id -un; fi; }

# cl_ports CLUSTER N: "client gcomm sst ist" of node N.
cl_ports() { sed -n "${2}p" "$1/ports"; }
cl_port() { cl_ports "$1" "$2" | cut -d' ' -f1; }

cl_prepare() {
  local c=$1 n
  mkdir -p "$c"
  chmod 711 "$c"
  if [ ! -s "$c/ports" ]; then
    : >"$c/ports"
    for n in 1 2 3; do echo "$(mdb_free_port) $(mdb_free_port) $(mdb_free_port) $(mdb_free_port)" >>"$c/ports"; done
  fi
  local hosts=""
  for n in 1 2 3; do hosts="$hosts${hosts:+,}127.0.0.1:$(cl_port "$c" $n)"; done
  echo "$hosts" >"$c/hosts"
}

# cl_node_start CLUSTER N [SERVER OPTION...]: starts node N (no waiting).
cl_node_start() {
  local c=$1 n=$2
  local d=$c/n$n user
  user=$(cl_user)
  read -r port gport sport iport < <(cl_ports "$c" "$n")
  local members="" m
  for m in 1 2 3; do members="$members${members:+,}127.0.0.1:$(cl_ports "$c" $m | cut -d' ' -f2)"; done
  mkdir -p "$d/data"
  chmod 711 "$d"
  chown -R "$user" "$d"
  mariadbd --no-defaults --datadir="$d/data" --socket="$d/s" --port="$port" --bind-address=127.0.0.1 \
    --user="$user" --skip-log-bin --character-set-server=utf8mb4 --collation-server=utf8mb4_hungarian_ci \
    --innodb-buffer-pool-size=64M --innodb-log-file-size=48M --innodb-flush-log-at-trx-commit=2 \
    --max-connections=300 --pid-file="$d/mariadbd.pid" --log-error="$d/error.log" \
    --binlog-format=ROW --default-storage-engine=InnoDB --innodb-autoinc-lock-mode=2 \
    --wsrep-on=ON --wsrep-provider="$cl_provider" --wsrep-cluster-name=vezerlopult \
    --wsrep-cluster-address="gcomm://$members" --wsrep-node-name="node$n" --wsrep-node-address="127.0.0.1:$gport" \
    --wsrep-provider-options="gmcast.listen_addr=tcp://127.0.0.1:$gport;ist.recv_addr=127.0.0.1:$iport;gcache.size=64M;evs.suspect_timeout=PT2S;evs.inactive_timeout=PT4S;evs.keepalive_period=PT0.5S;evs.inactive_check_period=PT0.5S;evs.install_timeout=PT3S" \
    --wsrep-sst-method=rsync --wsrep-sst-receive-address="127.0.0.1:$sport" \
    "${@:3}" >>"$d/out.log" 2>&1 &
  echo $! >"$d/server.pid"
}

# cl_state CLUSTER N: the node's wsrep state ("Synced", "Joining", …), empty when it does not answer.
cl_state() {
  mariadb --no-defaults --socket="$1/n$2/s" -uroot -N -e "SHOW STATUS LIKE 'wsrep_local_state_comment'" 2>/dev/null |
    cut -f2
}

# cl_wait_synced CLUSTER N [SECONDS]: waits until node N is synced with the cluster.
cl_wait_synced() {
  local c=$1 n=$2 limit=${3:-120} i
  for i in $(seq 1 $((limit * 5))); do
    [ "$(cl_state "$c" "$n")" = Synced ] && return 0
    if ! kill -0 "$(cat "$c/n$n/server.pid" 2>/dev/null)" 2>/dev/null; then
      echo "A(z) $n. csomópont leállt indulás közben:" >&2
      tail -15 "$c/n$n/error.log" >&2
      return 1
    fi
    sleep 0.2
  done
  echo "A(z) $n. csomópont $limit másodperc alatt sem csatlakozott a fürthöz." >&2
  return 1
}

# cl_node_rejoin CLUSTER N: starts node N and waits until it has rejoined by state transfer; a state
# transfer that fails (a busy donor may give up) is tried once more.
cl_node_rejoin() {
  local c=$1 n=$2 try
  for try in 1 2; do
    cl_node_running "$c" "$n" || cl_node_start "$c" "$n"
    cl_wait_synced "$c" "$n" 300 && return 0
    cl_node_kill "$c" "$n"
    sleep 2
  done
  return 1
}

cl_node_running() { [ -f "$1/n$2/server.pid" ] && kill -0 "$(cat "$1/n$2/server.pid")" 2>/dev/null; }

# cl_start CLUSTER: starts every node that does not run; a new cluster (or one wholly stopped) is
# bootstrapped from node 1, the others join it by state transfer.
cl_start() {
  local c=$1 n
  cl_prepare "$c"
  local any=0
  for n in 1 2 3; do cl_node_running "$c" $n && any=1; done
  if [ $any = 0 ]; then
    if [ ! -d "$c/n1/data/mysql" ]; then
      mkdir -p "$c/n1/data"
      mariadb-install-db --no-defaults --datadir="$c/n1/data" --user="$(cl_user)" \
        --auth-root-authentication-method=normal --skip-test-db >"$c/n1/install.log" 2>&1 || {
          cat "$c/n1/install.log" >&2; return 1; }
    fi
    # Node 1 was stopped last (cl_stop), so it holds every transaction: it may found the cluster again.
    [ -f "$c/n1/data/grastate.dat" ] && sed -i 's/^safe_to_bootstrap: 0/safe_to_bootstrap: 1/' "$c/n1/data/grastate.dat"
    cl_node_start "$c" 1 --wsrep-new-cluster
    cl_wait_synced "$c" 1 || return 1
  fi
  for n in 1 2 3; do
    cl_node_running "$c" $n && continue
    cl_node_start "$c" $n
    cl_wait_synced "$c" $n || return 1
  done
  for n in 1 2 3; do cl_wait_synced "$c" $n || return 1; done
}

# cl_node_stop CLUSTER N: a clean shutdown of node N.
cl_node_stop() {
  local pid
  pid=$(cat "$1/n$2/server.pid" 2>/dev/null) || return 0
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    local i
    for i in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$1/n$2/server.pid"
}

# cl_node_kill CLUSTER N: SIGKILL, as a machine that loses its power.
cl_node_kill() {
  local pid
  pid=$(cat "$1/n$2/server.pid" 2>/dev/null) || return 0
  kill -9 "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  rm -f "$1/n$2/server.pid"
}

cl_stop() {
  local c=$1 n
  for n in 3 2 1; do cl_node_stop "$c" $n; done
}

# cl_sql CLUSTER N: SQL from stdin as root on node N's socket.
cl_sql() { mariadb --no-defaults --socket="$1/n$2/s" -uroot "${@:3}"; }
