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
# Exits with COMMAND's status (130 when stopped by a signal, COMMAND too); 77 (a skip) when not run as root, since slurmd runs each
# task as its user; 1 when a tool is missing or the cluster does not come up, with the
# daemons' logs.
set -u
if [ "$(id -u)" -ne 0 ]; then
  echo "with_slurm.sh: skipped: a one-node Slurm needs root (slurmd starts each task as its user)"
  exit 77
fi
for tool in munged slurmctld slurmd sbatch sinfo scancel; do
  command -v "$tool" >/dev/null || {
    echo "with_slurm.sh: $tool not found (Debian packages munge slurmctld slurmd slurm-client)" >&2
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

# A loopback port that refuses connections, so nothing listens on it.
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}

# Waits until the node takes jobs; fails when a daemon has stopped or after 60 s.
up() {
  local pid
  for _ in $(seq 600); do
    for pid in "$munge_pid" "${slurm_pids[@]}"; do kill -0 "$pid" 2>/dev/null || return 1; done
    [ "$(sinfo --noheader --Node --format=%t 2>/dev/null)" = idle ] && return 0
    sleep 0.1
  done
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
# Finished jobs stay listed 4 s, so that sbatch --wait asks every 2 s (else after 2, 10
# and 42 s, then every 32 s).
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
  kill -0 "$munge_pid" 2>/dev/null || { echo "with_slurm.sh: munged has stopped" >&2; exit 1; }
  [ "$attempt" -lt 3 ] || exit 1
done

# In the background, so that a signal to this script stops it at once.
"$@" &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
exit "$status"
