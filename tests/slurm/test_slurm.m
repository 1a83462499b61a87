% test_slurm.m TOOLBOX_DIR SMALL [ROW]: curveslurm against the one-node Slurm cluster of
% scripts/with_slurm.sh (SLURM_CONF names it), run as root by tests/slurm/run_slurm.sh,
% which mounts the 1 MB file system SMALL. What needs the real scheduler, or root (the
% rest of the road is in test_standin.m, with stand-ins for sbatch and squeue): the
% README's lines against the one call, bit for bit; Slurm's own % in a folder's name and
% a link; the options and set-up lines on a real cluster; its MaxArraySize; a full and a
% read-only file system; another user's folder; a plug-in missing on the node; tasks
% stopped by the scheduler, then run again; and last, a scheduler that stops answering.
% With ROW, only the rows whose names hold it. Prints "slurm: N passed, M failed".

% SPDX-License-Identifier: BSD-3-Clause

1;  % a script file, whose functions follow

function text = run(command)
  [status, text] = system (command);
  assert (status, 0, sprintf ("%s: %s", command, text));
end

% Waits (at most 60 s) until the scheduler has none of job id's tasks queued or running.
function wait_ended(id)
  for i = 1:600
    states = strtrim (run (["squeue --noheader --array --states=all --format=%T --jobs=" id]));
    if (! has (states, "PENDING|RUNNING|CONFIGURING|COMPLETING|SUSPENDED"))
      return;
    endif
    pause (0.1);
  endfor
  error ("job %s still runs after 60 s", id);
end

function readme(base, d, P, K, U)
  folder = fullfile (base, "points");
  assert (isequaln (curveslurm (folder, 4, @curvepoint, d, P, K, U), curvepoint (d, P, K, U)));
  assert (! exist (folder, "file"));
end

% Stacked curves refined, knots and all; sbatch --verbose prints its lines before the job
% id.
function stacked(base, d, Pall, K, X)
  refined = struct ("folder", fullfile (base, "refined"), ...
                    "sbatch", {{"--job-name=refined", "--verbose"}});
  assert (isequal (nthargout (1:2, @curveslurm, refined, 2, "curverefine", d, Pall, K, X), ...
                   nthargout (1:2, @curverefine, d, Pall, K, X)));
end

% The plug-in rejects a bad knot vector here, with its own identifier and message, and
% nothing is written or submitted.
function rejected(base, d, P, K, U)
  folder = fullfile (base, "rejected");
  err = error_of (@() curveslurm (folder, 4, @curvepoint, d, P, K(end:-1:1), U));
  same_error (err, error_of (@() curvepoint (d, P, K(end:-1:1), U)));
  assert (err.identifier, "curvepoint:knots");
  assert (! exist (folder, "file"));
end

% Submitted held (with the README's options besides) and without waiting: the id comes
% back at once and reading fails with curveslurm:result; a task that the plug-in then
% rejects (its piece of rows made single) ends the reading with the plug-in's identifier
% and message, once the job has run.
function held(base, d, Pall, K, X)
  folder = fullfile (base, "later");
  job = struct ("folder", folder, "sbatch", {{"--hold", "--time=30"}}, "wait", false);
  id = curveslurm (job, 3, @curverefine, d, Pall, K, X);
  assert (has (id, '^\d+$'));
  err = error_of (@() curveslurm (folder));
  assert ({err.identifier, has(err.message, "the scheduler has it PENDING")}, ...
          {"curveslurm:result", true});
  piece = load (fullfile (folder, "piece_2.mat"));
  piece.piece = single (piece.piece);
  save ("-binary", fullfile (folder, "piece_2.mat"), "-struct", "piece");
  run (["scontrol release " id]);
  wait_ended (id);
  err = error_of (@() curveslurm (folder));
  same_error (err, error_of (@() curverefine (d, single (Pall), K, X)));
  assert (err.identifier, "curverefine:class");
end

% Slurm's replacement symbols in the folder's name (%u, %j, %A_%a, %%, %x) stay as they
% are, and shell syntax is only a name: the logs are the folder's own, nothing is
% written where Slurm would have put them, and nothing in the name runs. A link followed
% by .. is resolved once, as the file system does: the job is written, submitted and read
% there, and an earlier job where the shell's cd would have gone is left alone.
function percent_and_link(base, d, P, K, U)
  folder = fullfile (base, "p%u %j %A_%a %% %x it's $(touch made) `touch made` ; & touch made");
  job = struct ("folder", folder, "keep", true, "timeout", 20);
  assert (isequaln (curveslurm (job, 2, @curvepoint, d, P, K, U), curvepoint (d, P, K, U)));
  assert (all (cellfun (@(f) exist (fullfile (folder, f), "file"), {"task_1.log", "task_2.log"})));
  assert (entries (base), {folder(numel (base) + 2:end)});
  assert (! exist (fullfile (fileparts (base), "made"), "file"));
  mkdir (fullfile (base, "real", "sub"));
  mkdir (fullfile (base, "d"));
  symlink (fullfile (base, "real", "sub"), fullfile (base, "d", "link"));
  earlier = fullfile (base, "d", "job");
  curveslurm (struct ("folder", earlier, "wait", false, "sbatch", {{"--hold"}}), ...
              2, @curvepoint, d, P, K, U);
  listed = entries (earlier);
  R = curveslurm (struct ("folder", fullfile (base, "d", "link", "..", "job"), "keep", true), ...
                  2, @curvepoint, d, P, K, 2 * U);
  assert (isequaln (R, curvepoint (d, P, K, 2 * U)));
  resolved = fullfile (base, "real", "job");
  assert (exist (fullfile (resolved, "task_2.log"), "file"), 2);
  assert (isequaln (curveslurm (resolved), R));
  assert (isequal (entries (earlier), listed));
end

% The options a real cluster takes reach it (the test cluster has no accounting, so any
% account), and the set-up lines run in each task before the host.
function options(base, d, P, K, U)
  folder = fullfile (base, "options");
  job = struct ("folder", folder, "keep", true, ...
                "sbatch", {{"--account=geometry", "--partition=curves", "--time=5", "--mem=100M"}}, ...
                "setup", {{"echo \"set up for task $SLURM_ARRAY_TASK_ID\""}});
  assert (isequaln (curveslurm (job, 2, @curvepoint, d, P, K, U), curvepoint (d, P, K, U)));
  assert (strtrim (fileread (fullfile (folder, "task_2.log"))), "set up for task 2");
end

% The test cluster's MaxArraySize is 65 (scripts/with_slurm.sh): 65 tasks are refused,
% naming it, before anything is written.
function array_size(base, d, P, K, U)
  folder = fullfile (base, "array");
  err = error_of (@() curveslurm (folder, 65, @curvepoint, d, P, K, U));
  assert ({err.identifier, has(err.message, "MaxArraySize is 65, so at most 64")}, ...
          {"curveslurm:tasks", true});
  assert (! exist (folder, "file"));
end

% A full file system (where save and fprintf write less without an error): a job that
% does not fit is refused and nothing is left; a result that does not fit comes back as
% the task's error. A read-only one: the folder can be neither made nor claimed.
function small_file_system(small, d, K)
  rand ("state", 5);
  P = rand (8, 8);
  err = error_of (@() curveslurm (fullfile (small, "big"), 2, @curvepoint, d, P, K, 3 * rand (1, 2e5)));
  assert ({err.identifier, has(err.message, "/big/piece_2.mat could not be written whole"), ...
           entries(small)}, {"curveslurm:folder", true, {}});
  folder = fullfile (small, "results");
  err = error_of (@() curveslurm (folder, 1, @curvepoint, d, P, K, 3 * rand (1, 2e4)));
  assert ({err.identifier, has(err.message, "^curveslurm: task 1 on node curvenode could not write its result")}, ...
          {"curveslurm:folder", true});
  confirm_recursive_rmdir (false, "local");
  rmdir (folder, "s");
  mkdir (fullfile (small, "empty"));
  % The last task's log may still be open for writing (its step ends after its result is
  % read), and a file system with a file open for writing cannot turn read-only: retry.
  for i = 1:100
    if (system (["mount -o remount,ro " small " 2>/dev/null"]) == 0)
      break;
    endif
    assert (i < 100, "cannot remount %s read-only", small);
    pause (0.1);
  endfor
  unwind_protect
    for name = {"new", "empty"}
      err = error_of (@() curveslurm (fullfile (small, name{1}), 2, @curvepoint, d, P, K, [1 2]));
      assert ({name{1}, err.identifier, has(err.message, "Read-only file system")}, ...
              {name{1}, "curveslurm:folder", true});
    endfor
  unwind_protect_cleanup
    run (["mount -o remount,rw " small]);
  end_unwind_protect
  rmdir (fullfile (small, "empty"));
end

% A folder that another user owns is refused (the test runs as root, who could write it),
% with nothing written.
function another_user(base, d, P, K, U)
  folder = fullfile (base, "theirs");
  mkdir (folder);
  run (sprintf ("chown 65534 '%s'", folder));
  err = error_of (@() curveslurm (folder, 2, @curvepoint, d, P, K, U));
  assert ({err.identifier, has(err.message, "belongs to another user"), entries(folder)}, ...
          {"curveslurm:folder", true, {}});
end

% The plug-in's folder gone from the node by the time the task runs: curveslurm:plugin,
% naming the task, the node and the log.
function plugin_missing(base, toolbox, d, P, K, U)
  plugins = fullfile (base, "plugins");
  mkdir (plugins);
  copyfile (fullfile (toolbox, "curvepoint.mex"), plugins);
  addpath (plugins);
  folder = fullfile (base, "missing");
  unwind_protect
    id = curveslurm (struct ("folder", folder, "wait", false, "sbatch", {{"--hold"}}), ...
                     2, @curvepoint, d, P, K, U);
  unwind_protect_cleanup
    rmpath (plugins);
    confirm_recursive_rmdir (false, "local");
    rmdir (plugins, "s");
  end_unwind_protect
  run (["scontrol release " id]);
  err = error_of (@() curveslurm (struct ("folder", folder, "rerun", true, "timeout", 60)));
  assert (err.identifier, "curveslurm:plugin");
  assert (has (err.message, ["^curveslurm: task 1 on node curvenode finds no " plugins ...
                             "/curvepoint.mex: .*\\(its log: " folder "/task_1.log\\)$"]));
end

% Tasks that the scheduler stops while their plug-in computes: curveslurm:result with the
% scheduler's word and the end of the log, no copy of a workspace left; run again, the
% job's results, and its folder removed.
function stopped(base)
  [d, nc] = deal (80, 160);  % some 2 s a task
  rand ("state", 7);
  P = rand (1, nc);
  K = [zeros(1, d + 1), sort(rand (1, nc - d - 1)), ones(1, d + 1)];
  U = rand (1, 1.2e6);
  folder = fullfile (base, "stopped");
  id = curveslurm (struct ("folder", folder, "wait", false), 2, @curvepoint, d, P, K, U);
  for i = 1:600
    if (numel (strsplit (strtrim (run (["squeue --noheader --array --states=RUNNING " ...
                                        "--format=%K --jobs=" id])), "\n")) == 2)
      break;
    endif
    pause (0.1);
  endfor
  pause (1);
  run (["scancel " id]);
  wait_ended (id);
  err = error_of (@() curveslurm (folder));
  assert (err.identifier, "curveslurm:result");
  % The scheduler names the state until it forgets the job (MinJobAge); the log keeps it.
  assert (has (err.message, ["task 1 of 2 has left no result .*: it has ended without one" ...
                             "( \\(CANCELLED\\))?; its log .* ends:\n.*CANCELLED"]));
  assert (! exist (fullfile (folder, "octave-workspace"), "file"));
  R = curveslurm (struct ("folder", folder, "rerun", true));
  assert (isequal (R, curvepoint (d, P, K, U)));
  assert (! exist (folder, "file"));
end

% The controller stops (killed 1 s into the wait): curveslurm:scheduler within the
% timeout. Last: the cluster does not answer after it.
function no_scheduler(base, d, P, K, U)
  controller = strtrim (fileread (fullfile (fileparts (getenv ("SLURM_CONF")), "slurmctld.pid")));
  folder = fullfile (base, "unanswered");
  system (sprintf ("(sleep 1; kill %s) &", controller));
  err = error_of (@() curveslurm (struct ("folder", folder, "sbatch", {{"--hold"}}, "timeout", 3), ...
                                  2, @curvepoint, d, P, K, U));
  assert ({err.identifier, has(err.message, "has not answered about job")}, ...
          {"curveslurm:scheduler", true});
end

args = argv ();
toolbox = make_absolute_filename (args{1});
small = args{2};
only = "";
if (numel (args) >= 3)
  only = args{3};
endif
addpath (toolbox);
addpath (fileparts (mfilename ("fullpath")));
global passed failed
passed = 0;
failed = 0;
base = tempname ();
mkdir (base);
base = canonicalize_file_name (base);
start = pwd ();
cd (base);
confirm_recursive_rmdir (false);

% The README's fixture: the cubic with a double knot, parameters with NaN and Inf among
% random ones, and stacked curves.
d = 3;
P = [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2];
K = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
rand ("state", 24);
U = [K, 3 * rand(1, 20000), -1, 4, NaN, Inf, -Inf, 1];
Pall = [rand(20, 8); 100 * rand(7, 8) - 50];
X = [0.25 1 1.5 2.9];

table = {"the README's lines: runs of U, as the one call", @() readme (base, d, P, K, U); ...
        "curverefine on stacked curves, knots and all, sbatch --verbose", ...
        @() stacked (base, d, Pall, K, X); ...
        "a rejected knot vector: the plug-in's error, and no job", ...
        @() rejected (base, d, P, K, U); ...
        "held, read later, a task the plug-in rejects", @() held (base, d, Pall, K, X); ...
        "a folder with Slurm's %, shell syntax, and a link followed by ..", ...
        @() percent_and_link (fullfile (base, "percent"), d, P, K, U); ...
        "--account, --partition, --time, --mem and set-up lines", ...
        @() options (base, d, P, K, U); ...
        "the cluster's MaxArraySize", @() array_size (base, d, P, K, U); ...
        "a full and a read-only file system", @() small_file_system (small, d, K); ...
        "another user's folder", @() another_user (base, d, P, K, U); ...
        "the plug-in missing on the node", @() plugin_missing (base, toolbox, d, P, K, U); ...
        "tasks stopped by the scheduler, then run again", @() stopped (base); ...
        "a scheduler that stops answering", @() no_scheduler (base, d, P, K, U)};
mkdir (fullfile (base, "percent"));
for i = 1:rows (table)
  if (isempty (only) || has (table{i, 1}, only))
    check (table{i, :});
  endif
endfor

cd (start);
rmdir (base, "s");
printf ("slurm: %d passed, %d failed\n", passed, failed);
exit (failed > 0);
