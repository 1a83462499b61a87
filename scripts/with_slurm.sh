#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-3-Clause
# with_slurm.sh COMMAND...: runs COMMAND with a one-node Slurm cluster of its own on this
# machine (Debian's munge, slurmctld, slurmd and slurm-client), for the slurm test and
# make bench's Slurm row. munged, slurmctld and slurmd run in the foreground from a new
# temporary folder that holds the key, the socket, slurm.conf, state, spool and logs; the
# daemons listen on 127.0.0.1 only, on ports nothing else listens on, and COMMAND runs with
# SLURM_CONF naming this cluster, so that sbatch, squeue and scontrol reach it and no
# other. Whatever happens, the cluster's jobs are cancelled, the three daemons stopped by
# their process ids and the folder removed.
# Exits with COMMAND's status (130 when stopped by a signal, COMMAND too); 77 (a skip)
# where the cluster cannot run: not as root, since slurmd starts each task as its user,
# or without a cgroup file system at /sys/fs/cgroup, which slurmd needs; 1 when a tool is
# missing or the cluster does not come up, with the daemons' logs. A skip or a cluster
# that does not start is said on one line, "with_slurm.sh: skipped: ..." or
# "with_slurm.sh: cannot start: ...", which tests/run_tests.sh repeats at the end.
set -u
if [ "$(id -u)" -ne 0 ]; then
  echo "with_slurm.sh: skipped: needs root (slurmd starts each task as its user); run make test as root"
  exit 77
fi
# slurmd's cgroup plugin takes cgroup v2 at /sys/fs/cgroup, or v1 with the systemd
# hierarchy at /sys/fs/cgroup/systemd, and will not start without one.
cgroups() {
  [ "$(stat -f -c %T /sys/fs/cgroup 2>/dev/null)" = cgroup2fs ] ||
    [[ "$(stat -f -c %T /sys/fs/cgroup/systemd 2>/dev/null)" = cgroup*fs ]]
}
if ! cgroups; then
  echo "with_slurm.sh: skipped: no cgroup file system at /sys/fs/cgroup (slurmd needs one;" \
       "containers and chroots often lack it); run make test where cgroups are mounted"
  exit 77
fi
for tool in munged slurmctld slurmd sbatch sinfo scancel; do
  command -v "$tool" >/dev/null || {
    echo "with_slurm.sh: cannot start: $tool not found (Debian packages munge slurmctld slurmd slurm-client)"
    exit 1
  }
done
# Only this cluster's settings reach the clients.
unset $(compgen -e | grep -E '^(SLURM|SBATCH|SALLOC|SRUN|SQUEUE|SINFO|SCONTROL)_')

dir=$(mktemp -d /tmp/curve-slurm.XXXXXX)
chmod 711 "$dir"   # munged wants its socket's folder searchable by all
export SLURM_CONF=$dir/slurm.conf
munge_pid=
slurm_pids=()
slurm_names=(slurmctld slurmd)   # as slurm_pids starts them
command_pid=

# stop PID...: TERM, then KILL after 5 s, each in turn.
stop() {
  local pid
  for pid in "$@"; do
    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}
stop_slurm() {
  [ ${#slurm_pids[@]} -gt 0 ] || return 0
  scancel --quiet --user=root >/dev/null 2>&1
  stop "${slurm_pids[@]}"
  slurm_pids=()
}
trap '[ -z "$command_pid" ] || stop "$command_pid"; stop_slurm
      [ -z "$munge_pid" ] || stop "$munge_pid"; rm -rf "$dir"' EXIT
trap 'exit 130' INT TERM HUP

logs() {
  local log
  for log in "$dir"/*.log; do echo "--- $log"; tail -20 "$log"; done >&2
}

# Why the last try did not come up, for the one line that says so: the daemon that
# stopped and its last error, or the wait that ran out.
why_not_up() {
  local error
  [ -n "$stopped" ] || { echo "the node was not idle after 30 s"; return; }
  error=$(cat "$dir/$stopped".*log 2>/dev/null | grep 'error:' | tail -1 | sed 's/^\[[^]]*\] //')
  echo "$stopped stopped${error:+: $error}"
}

# A loopback port that refuses connections, so nothing listens on it.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}

# Waits until the node takes jobs; fails when a daemon has stopped (its name in
# stopped) or after 30 s.
stopped=
up() {
  local i
  for _ in $(seq 300); do
    kill -0 "$munge_pid" 2>/dev/null || { stopped=munged; return 1; }
    for i in "${!slurm_pids[@]}"; do
      kill -0 "${slurm_pids[$i]}" 2>/dev/null || { stopped=${slurm_names[$i]}; return 1; }
    done
    [ "$(sinfo --noheader --Node --format=%t 2>/dev/null)" = idle ] && return 0
    sleep 0.1
  done
  stopped=
  return 1
}

write_conf() {
  cat >"$SLURM_CONF" <<CONF
ClusterName=curves
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
CommunicationParameters=NoCtldInAddrAny,NoInAddrAny
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
PlugStackConfig=$dir/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
# Finished jobs stay listed 4 s (the default is 300), so that the tests meet both answers
# squeue gives of a job that has ended: its state, and soon an invalid job id.
MinJobAge=4
# A client gives up on a controller that is gone after some seconds (the default, 10,
# makes it 18 s); a job array has at most 64 tasks, so that the slurm test reaches the
# limit.
MessageTimeout=3
MaxArraySize=65
NodeName=curvenode NodeAddr=127.0.0.1 $hardware State=UNKNOWN
PartitionName=curves Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF
}

dd if=/dev/urandom of="$dir/munge.key" bs=1024 count=1 status=none
chmod 0400 "$dir/munge.key"
munged --foreground --socket="$dir/munge.socket" --key-file="$dir/munge.key" \
  --pid-file="$dir/munged.pid" --seed-file="$dir/munged.seed" 2>"$dir/munged.log" &
munge_pid=$!

# This machine as slurmd sees it: CPUs, sockets, cores and memory. The controller is
# localhost and the node a name of its own, both at 127.0.0.1, so that nothing depends on
# how the machine's host name resolves.
hardware=$(slurmd -C | sed -n 's/^NodeName=[^ ]* //p')
: >"$dir/plugstack.conf"

# A port taken between the check and the daemon's start fails that start: up to three
# tries on new ports.
for attempt in 1 2 3; do
  rm -rf "$dir/state" "$dir/spool"
  mkdir "$dir/state" "$dir/spool"
  write_conf
  slurmctld -D -i -f "$SLURM_CONF" >>"$dir/slurmctld.out.log" 2>&1 &
  slurm_pids+=($!)
  slurmd -D -N curvenode -f "$SLURM_CONF" >>"$dir/slurmd.out.log" 2>&1 &
  slurm_pids+=($!)
  up && break
  echo "with_slurm.sh: try $attempt: the one-node Slurm did not come up" >&2
  logs
  stop_slurm
  kill -0 "$munge_pid" 2>/dev/null || { echo "with_slurm.sh: cannot start: munged has stopped"; exit 1; }
  if [ "$attempt" -eq 3 ]; then
    echo "with_slurm.sh: cannot start: the one-node Slurm did not come up in 3 tries:" \
         "$(why_not_up); the daemons' logs are above"
    exit 1
  fi
done

# In the background, so that a signal to this script stops it at once.
"$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
exit "$status"
