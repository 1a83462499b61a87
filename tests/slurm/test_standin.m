% test_standin.m TOOLBOX_DIR: curveslurm's whole road, job folder to joined results, with
% the stand-ins of tests/slurm/standin first on PATH: an sbatch that prints a line before
% the job id and runs the array's tasks itself, one after another (octave-cli on each
% piece), and the squeue and scontrol that curveslurm asks. Fast rows, no scheduler; what
% needs a real one is in test_slurm.m. Prints "slurm stand-in: N passed, M failed".

% SPDX-License-Identifier: BSD-3-Clause

1;  % a script file, whose functions follow

% The arguments the stand-in sbatch was last called with, and the folder it was called in.
function [args, folder] = sbatch_call(record)
  fid = fopen (record, "r");
  text = fread (fid, Inf, "uint8=>char")';
  fclose (fid);
  args = strsplit (text(1:end - 1), char (0));
  folder = args{1};
  args = args(2:end);
end

% Runs the job's tasks as the scheduler would, in its folder.
function run_tasks(folder, tasks)
  for task = tasks
    system (sprintf (["cd '%s' && SLURM_ARRAY_TASK_ID=%d SLURMD_NODENAME=standin " ...
                      "sh job.sh >task_%d.log 2>&1"], folder, task, task));
  endfor
end

% The stand-in scheduler lets a held job go (it no longer lists it).
function forget(id)
  unlink (fullfile (getenv ("CURVE_STANDIN_STATE"), id));
end

% Each plug-in's one- and two-result forms through a job, against the one call: points
% of runs of U, and control points of runs of stacked curves with the knots they share;
% the folder is gone after the reading.
function forms(base, d, P, K, U, Pall, X)
  calls = {1, @curvepoint, {d, P, K, U}; 1, @curvediff, {d, Pall, K}; ...
           2, "curvediff", {d, Pall, K}; 1, @curverefine, {d, Pall, K, X}; ...
           2, @curverefine, {d, Pall, K, X}; 1, "curveraise", {d, Pall, K, 2}; ...
           2, @curveraise, {d, Pall, K, 2}};
  for i = 1:rows (calls)
    [nout, plugin, args] = calls{i, :};
    folder = fullfile (base, sprintf ("forms%d", i));
    got = cell (1, nout);
    [got{:}] = curveslurm (folder, 3, plugin, args{:});
    expected = cell (1, nout);
    [expected{:}] = feval (plugin, args{:});
    assert ({i, isequaln(got, expected), exist(folder, "file")}, {i, true, 0});
  endfor
end

% Called without an output variable, the joined result is ans.
function without_output(base, d, P, K, U)
  curveslurm (fullfile (base, "ans"), 2, @curvepoint, d, P, K, U);
  assert (isequaln (ans, curvepoint (d, P, K, U)));
end

% What sbatch is given: the options in order, one argument each, from the job's folder;
% never more tasks than columns of U; the files the help names, kept as asked.
function command_line(base, record, d, P, K)
  folder = fullfile (base, "line");
  job = struct ("folder", folder, "sbatch", {{"--job-name=a b", "--comment=it's"}}, ...
                "keep", true);
  R = curveslurm (job, 10, @curvepoint, d, P, K, [0.5 1 2 3]);
  assert (isequal (R, curvepoint (d, P, K, [0.5 1 2 3])));
  [args, cwd] = sbatch_call (record);
  assert (cwd, folder);
  assert (args, {"--parsable", "--job-name=a b", "--comment=it's", "--array=1-4", ...
                 ["--output=" folder "/task_%a.log"], "job.sh"});
  names = {"claim", "curve_task.m", "job.mat", "job.sh", "setup.sh", "submission.mat"};
  for task = 1:4
    names = [names, sprintf("piece_%d.mat", task), sprintf("result_%d.mat", task), ...
             sprintf("task_%d.log", task)];
  endfor
  assert (sort (entries (folder)), sort (names));
  assert (isequal (curveslurm (folder), R));  % read again: keep holds for the job
  assert (exist (folder, "dir"), 7);
end

% job.sh and curve_task.m hold no text of the caller's: the same for any folder and options.
function no_caller_text(base, d, P, K, U)
  first = struct ("folder", fullfile (base, "text one"), "keep", true);
  second = struct ("folder", fullfile (base, "text 'two'"), "sbatch", {{"--comment=x"}}, ...
                   "setup", {{"echo set up"}}, "keep", true);
  curveslurm (first, 2, @curvepoint, d, P, K, U);
  curveslurm (second, 3, @curveraise, d, P, K, 1);
  for file = {"job.sh", "curve_task.m"}
    assert (fileread (fullfile (first.folder, file{1})), ...
            fileread (fullfile (second.folder, file{1})));
  endfor
end

% Every byte 1-127 in a folder name and in an option: a control character (1-31, DEL) is
% refused with nothing written, and so is a backslash in the folder; any other byte
% reaches sbatch as it is, the folder as the one the job is submitted from and the option
% as one argument.
function bytes(base, record, d, P, K)
  before = entries (base);
  for b = 1:127
    c = char (b);
    job = struct ("folder", fullfile (base, "bytes", ["x" c "y"]), "wait", false, ...
                  "sbatch", {{"--hold", ["--comment=" c "x"]}});
    if (b < 32 || b == 127 || c == '\')
      assert ({b, error_of(@() curveslurm (job, 2, @curvepoint, d, P, K, 1)).identifier}, ...
              {b, "curveslurm:folder"});
      assert ({b, entries(base)}, {b, before});
      if (c == '\')
        continue;
      endif
      job.folder = fullfile (base, "control");
      assert ({b, error_of(@() curveslurm (job, 2, @curvepoint, d, P, K, 1)).identifier}, ...
              {b, "curveslurm:options"});
      assert ({b, entries(base)}, {b, before});
      continue;
    endif
    forget (curveslurm (job, 2, @curvepoint, d, P, K, [1 2]));
    [args, cwd] = sbatch_call (record);
    assert ({b, cwd, args{3}}, {b, job.folder, job.sbatch{2}});
    rmdir (fullfile (base, "bytes"), "s");
  endfor
end

% A byte sequence that is not UTF-8, in the folder or an option, is refused with nothing
% written; a folder named in UTF-8 beyond ASCII is a name like any other.
function not_utf8(base, d, P, K, U)
  before = entries (base);
  bad = {char(255), char(128), char([195 40]), char([192 128]), char([237 160 128]), ...
         char([244 144 128 128]), char([226 130])};
  for i = 1:numel (bad)
    err = error_of (@() curveslurm ([base "/u" bad{i}], 2, @curvepoint, d, P, K, U));
    assert ({i, err.identifier}, {i, "curveslurm:folder"});
    job = struct ("folder", fullfile (base, "u"), "sbatch", {{["--comment=" bad{i}]}});
    assert ({i, error_of(@() curveslurm (job, 2, @curvepoint, d, P, K, U)).identifier}, ...
            {i, "curveslurm:options"});
    assert ({i, entries(base)}, {i, before});
  endfor
  folder = fullfile (base, ["Kurven " char([195 169 226 130 172 240 159 152 128])]);
  assert (isequaln (curveslurm (folder, 2, @curvepoint, d, P, K, U), curvepoint (d, P, K, U)));
end

% A folder whose name is shell syntax or a pattern is only a name: the job runs there,
% nothing in the name runs, wherever the shell might be, and the job's files are
% removed from there alone (not from a folder whose name the pattern matches).
function shell_syntax(base, d, P, K, U)
  decoy = fullfile (base, "glob a1 x", "job.mat");
  mkdir (fileparts (decoy));
  fclose (fopen (decoy, "w"));
  names = {"q'; touch INJECTED; '", "it's $(touch INJECTED) `touch INJECTED` ; & touch INJECTED", ...
           "glob [ab]* ?"};
  for i = 1:numel (names)
    folder = fullfile (base, names{i});
    assert (isequaln (curveslurm (folder, 2, @curvepoint, d, P, K, U), curvepoint (d, P, K, U)));
    assert (! any (cellfun (@(where) exist (fullfile (where, "INJECTED"), "file"), ...
                            {base, folder, pwd(), tempdir()})));
    assert ({i, exist(folder, "file"), exist(decoy, "file")}, {i, 0, 2});
  endfor
end

% %, Slurm's replacement symbol, in the folder is written %%: the logs are the folder's
% own. A link followed by .. is resolved as the file system does, once: the job is
% written, submitted and read where Octave's file functions would write it, and an
% earlier job at the place the shell's cd would have gone is left alone.
function percent_and_link(base, record, d, P, K, U)
  folder = fullfile (base, "p%u %j %A_%a %% %x");
  job = struct ("folder", folder, "keep", true);
  assert (isequaln (curveslurm (job, 2, @curvepoint, d, P, K, U), curvepoint (d, P, K, U)));
  assert (all (cellfun (@(f) exist (fullfile (folder, f), "file"), {"task_1.log", "task_2.log"})));
  mkdir (fullfile (base, "real", "sub"));
  mkdir (fullfile (base, "d"));
  symlink (fullfile (base, "real", "sub"), fullfile (base, "d", "link"));
  earlier = struct ("folder", fullfile (base, "d", "job"), "keep", true);
  curveslurm (earlier, 2, @curvepoint, d, P, K, U);
  listed = entries (earlier.folder);
  R = curveslurm (struct ("folder", fullfile (base, "d", "link", "..", "job"), "keep", true), ...
                  2, @curvepoint, d, P, K, 2 * U);
  assert (isequaln (R, curvepoint (d, P, K, 2 * U)));
  [args, cwd] = sbatch_call (record);
  resolved = fullfile (base, "real", "job");
  assert ({cwd, args{end - 1}}, {resolved, ["--output=" resolved "/task_%a.log"]});
  assert (isequaln (curveslurm (resolved), R));
  assert (isequal (entries (earlier.folder), listed));
  assert (isequaln (curveslurm (earlier.folder), curvepoint (d, P, K, U)));
end

% Calls started together into one folder, new or existing and empty: exactly one takes
% it and returns its own points, the others get curveslurm:folder.
function at_once(base, toolbox)
  for trial = 1:2
    folder = fullfile (base, sprintf ("at once %d", trial));
    if (trial == 2)
      mkdir (folder);
    endif
    outcomes = calls_at_once (toolbox, folder, 4, base);
    won = cellfun (@isempty, {outcomes.identifier});
    assert ({trial, sum(won), [outcomes(won).right]}, {trial, 1, true});
    assert ({trial, unique({outcomes(! won).identifier})}, {trial, {"curveslurm:folder"}});
  endfor
end

% The folder must be writable by the user alone: one the group or others can write is
% refused, with nothing written (not even the claim).
function others_write(base, d, P, K, U)
  folder = fullfile (base, "shared");
  mkdir (folder);
  for mode = {"g+w", "o+w", "a+w"}
    system (sprintf ("chmod go-w '%s' && chmod %s '%s'", folder, mode{1}, folder));
    err = error_of (@() curveslurm (folder, 2, @curvepoint, d, P, K, U));
    assert ({mode{1}, err.identifier, entries(folder)}, {mode{1}, "curveslurm:folder", {}});
  endfor
end

% Every file of a job is this job's: a result of another job, a piece of another job and
% a job.mat edited to name another function are each found out, and nothing runs but the
% plug-ins.
function identity(base, d, P, K, U)
  other = struct ("folder", fullfile (base, "other"), "keep", true);
  curveslurm (other, 2, @curvepoint, d, P, K, U);
  folder = fullfile (base, "mine");
  forget (curveslurm (struct ("folder", folder, "wait", false, "sbatch", {{"--hold"}}), ...
                      2, @curvepoint, d, P, K, 2 * U));
  run_tasks (folder, 1:2);
  copyfile (fullfile (other.folder, "result_2.mat"), fullfile (folder, "result_2.mat"));
  assert (error_of (@() curveslurm (folder)).identifier, "curveslurm:job");
  copyfile (fullfile (other.folder, "piece_2.mat"), fullfile (folder, "piece_2.mat"));
  run_tasks (folder, 2);
  assert (error_of (@() curveslurm (folder)).identifier, "curveslurm:job");
  job = load (fullfile (folder, "job.mat"));
  job.plugin = "system";
  job.before = {sprintf("touch '%s'", fullfile (base, "RAN"))};
  save ("-binary", fullfile (folder, "job.mat"), "-struct", "job");
  run_tasks (folder, 1);
  err = error_of (@() curveslurm (folder));
  assert ({err.identifier, exist(fullfile (base, "RAN"), "file")}, {"curveslurm:job", 0});
end

% Submitted held and without waiting: the id at once, curveslurm:result while the
% scheduler has the tasks; a piece the plug-in rejects (its rows made single) ends the
% reading with the plug-in's error; with the piece put right and its task run again, the
% job's results come back.
function held(base, d, Pall, K, X)
  folder = fullfile (base, "held");
  id = curveslurm (struct ("folder", folder, "sbatch", {{"--hold"}}, "wait", false), ...
                   3, @curverefine, d, Pall, K, X);
  assert (! isempty (regexp (id, '^\d+$', "once")));
  err = error_of (@() curveslurm (folder));
  assert (err.identifier, "curveslurm:result");
  assert (has (err.message, "task 1 of 3 has left no result .*: the scheduler has it PENDING"));
  file = fullfile (folder, "piece_2.mat");
  piece = load (file);
  good = piece.piece;
  piece.piece = single (good);
  save ("-binary", file, "-struct", "piece");
  forget (id);
  run_tasks (folder, 1:3);
  same_error (error_of (@() curveslurm (folder)), ...
              error_of (@() curverefine (d, single (Pall), K, X)));
  piece.piece = good;
  save ("-binary", file, "-struct", "piece");
  run_tasks (folder, 2);
  [Q, KQ] = curveslurm (folder);
  assert (isequal ({Q, KQ}, nthargout (1:2, @curverefine, d, Pall, K, X)));
  assert (! exist (folder, "file"));
end

% sbatch refuses the job: its message, after its own lines, and the folder as it was.
function refused(base, d, P, K, U)
  folder = fullfile (base, "refused");
  mkdir (folder);
  setenv ("CURVE_STANDIN_REFUSE", "Invalid account or account/partition combination");
  unwind_protect
    err = error_of (@() curveslurm (folder, 2, @curvepoint, d, P, K, U));
  unwind_protect_cleanup
    unsetenv ("CURVE_STANDIN_REFUSE");
  end_unwind_protect
  assert (err.identifier, "curveslurm:sbatch");
  assert (err.message, ["curveslurm: sbatch did not submit the job (status 1): sbatch: " ...
                        "error: Invalid account or account/partition combination"]);
  assert (entries (folder), {});
end

% More tasks than the cluster's MaxArraySize allows are refused, naming it, before
% anything is written; as many as it allows run.
function array_size(base, d, P, K, U)
  setenv ("CURVE_STANDIN_MAX_ARRAY_SIZE", "5");
  unwind_protect
    folder = fullfile (base, "array");
    err = error_of (@() curveslurm (folder, 5, @curvepoint, d, P, K, U));
    assert (err.identifier, "curveslurm:tasks");
    assert (has (err.message, "MaxArraySize is 5, so at most 4"));
    assert (! exist (folder, "file"));
    assert (isequaln (curveslurm (folder, 4, @curvepoint, d, P, K, U), curvepoint (d, P, K, U)));
  unwind_protect_cleanup
    unsetenv ("CURVE_STANDIN_MAX_ARRAY_SIZE");
  end_unwind_protect
end

% The options reach sbatch and the set-up lines the tasks, before the host starts; the
% folder is removed after the reading unless kept, and a folder that was there before
% stays, empty.
function options(base, record, d, P, K, U)
  folder = fullfile (base, "options");
  flags = {"--account=geometry", "--partition=short", "--time=10", "--mem=2G"};
  job = struct ("folder", folder, "sbatch", {flags}, "keep", true, ...
                "setup", {{"echo \"set up for $SLURM_ARRAY_TASK_ID in '$(pwd)'\"", "", ...
                           "export CURVE_SET_UP=yes"}});
  assert (isequaln (curveslurm (job, 2, @curvepoint, d, P, K, U), curvepoint (d, P, K, U)));
  args = sbatch_call (record);
  assert (args(2:5), flags);
  assert (strtrim (fileread (fullfile (folder, "task_2.log"))), ...
          sprintf ("set up for 2 in '%s'", folder));
  curveslurm (folder);
  assert (exist (folder, "dir"), 7);  % kept when submitted so
  mkdir (fullfile (base, "there"));
  curveslurm (fullfile (base, "there"), 2, @curvepoint, d, P, K, U);
  assert (entries (fullfile (base, "there")), {});
end

% Failures named, each with its identifier, task, node and log: the plug-in missing on the
% nodes, a host of another version there, a task out of memory, a task killed (and no
% copy of its workspace left).
function failures(base, toolbox, d, P, K, U)
  plugins = fullfile (base, "plugins");
  mkdir (plugins);
  copyfile (fullfile (toolbox, "curvepoint.mex"), plugins);
  addpath (plugins);
  folder = fullfile (base, "missing");
  unwind_protect
    forget (curveslurm (struct ("folder", folder, "wait", false, "sbatch", {{"--hold"}}), ...
                        2, @curvepoint, d, P, K, U));
  unwind_protect_cleanup
    rmpath (plugins);
    unlink (fullfile (plugins, "curvepoint.mex"));
  end_unwind_protect
  run_tasks (folder, 1:2);
  err = error_of (@() curveslurm (folder));
  assert (err.identifier, "curveslurm:plugin");
  assert (has (err.message, ["^curveslurm: task 1 on node standin finds no " plugins ...
                                "/curvepoint.mex: .*\\(its log: " folder "/task_1.log\\)$"]));
  job = load (fullfile (folder, "job.mat"));
  job.host = "Octave 6.4.0";
  save ("-binary", fullfile (folder, "job.mat"), "-struct", "job");
  run_tasks (folder, 1);
  err = error_of (@() curveslurm (folder));
  assert ({err.identifier, has(err.message, "runs Octave .*, but the job was written in Octave 6.4.0")}, ...
          {"curveslurm:version", true});

  job = struct ("folder", fullfile (base, "memory"), "setup", {{"ulimit -v 1200000"}});
  err = error_of (@() curveslurm (job, 2, @curvepoint, d, rand (2e5, 8), K, U));
  assert (err.identifier, "curveslurm:memory");
  assert (has (err.message, "^curveslurm: task 1 on node standin ran out of memory"));

  % Task 1 is stopped (TERM) while its plug-in computes.
  [d, nc] = deal (80, 160);
  P = rand (1, nc);
  K = [zeros(1, d + 1), sort(rand (1, nc - d - 1)), ones(1, d + 1)];
  folder = fullfile (base, "killed");
  job = struct ("folder", folder, "timeout", 1, ...
                "setup", {{"[ \"$SLURM_ARRAY_TASK_ID\" != 1 ] || { (sleep 1.5; kill -TERM $$) & }"}});
  err = error_of (@() curveslurm (job, 1, @curvepoint, d, P, K, rand (1, 1e6)));
  assert (err.identifier, "curveslurm:result");
  assert (has (err.message, "task 1 of 1 has left no result in .*: it has ended without one"));
  assert (! exist (fullfile (folder, "octave-workspace"), "file"));
end

% A job that does not finish within the timeout, and a scheduler that stops answering,
% each end the wait with their identifier; the job is read once it has run.
function no_answer(base, d, P, K, U)
  folder = fullfile (base, "late");
  job = struct ("folder", folder, "sbatch", {{"--hold"}}, "timeout", 1);
  err = error_of (@() curveslurm (job, 2, @curvepoint, d, P, K, U));
  assert ({err.identifier, has(err.message, "has not finished after 1 s \\(0 of 2 tasks")}, ...
          {"curveslurm:timeout", true});
  run_tasks (folder, 1:2);
  assert (isequaln (curveslurm (folder), curvepoint (d, P, K, U)));
  setenv ("CURVE_STANDIN_DOWN", "1");
  unwind_protect
    err = error_of (@() curveslurm (job, 2, @curvepoint, d, P, K, U));
  unwind_protect_cleanup
    unsetenv ("CURVE_STANDIN_DOWN");
  end_unwind_protect
  assert ({err.identifier, has(err.message, "Unable to contact slurm controller")}, ...
          {"curveslurm:scheduler", true});
end

% A result that shows only after the scheduler says the job has ended (as a shared file
% system may show a file written on a node): the call looks a while longer and reads it.
function late_result(base, d, P, K, U)
  late = "(sleep 1; exec octave-cli --norc --no-history --quiet --eval curve_task) &";
  job = struct ("folder", fullfile (base, "late result"), ...
                "setup", {{sprintf("[ $SLURM_ARRAY_TASK_ID != 2 ] || { %s exit 0; }", late)}});
  start = tic ();
  assert (isequaln (curveslurm (job, 2, @curvepoint, d, P, K, U), curvepoint (d, P, K, U)));
  assert (toc (start) < 20);
end

% A task that failed is run again alone, with the rerun's options; the others are not.
function rerun(base, record, d, P, K, U)
  folder = fullfile (base, "rerun");
  mark = fullfile (base, "fail");
  fclose (fopen (mark, "w"));
  job = struct ("folder", folder, "timeout", 1, ...
                "setup", {{sprintf("[ $SLURM_ARRAY_TASK_ID != 2 ] || [ ! -e '%s' ] || exit 3", mark)}});
  assert (error_of (@() curveslurm (job, 3, @curvepoint, d, P, K, U)).identifier, ...
          "curveslurm:result");
  unlink (mark);
  R = curveslurm (struct ("folder", folder, "rerun", true, "sbatch", {{"--time=5"}}));
  assert (isequaln (R, curvepoint (d, P, K, U)));
  args = sbatch_call (record);
  assert (args(2:3), {"--time=5", "--array=2"});
  assert (! exist (folder, "file"));
end

args = argv ();
toolbox = make_absolute_filename (args{1});
addpath (toolbox);
here = fileparts (mfilename ("fullpath"));
addpath (here);
setenv ("PATH", [fullfile(here, "standin") pathsep() getenv("PATH")]);
global passed failed
passed = 0;
failed = 0;
base = tempname ();
mkdir (base);
base = canonicalize_file_name (base);
start = pwd ();
cd (base);  % where a command that a folder's name slipped into the shell would write
record = fullfile (base, "sbatch.call");
setenv ("CURVE_STANDIN_CALL", record);
mkdir (fullfile (base, "scheduler"));
setenv ("CURVE_STANDIN_STATE", fullfile (base, "scheduler"));
confirm_recursive_rmdir (false);

% The README's fixture: the cubic with a double knot, parameters with NaN and Inf among
% random ones, and stacked curves.
d = 3;
P = [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2];
K = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
rand ("state", 24);
U = [K, 3 * rand(1, 2000), -1, 4, NaN, Inf, -Inf, 1];
Pall = [rand(20, 8); 100 * rand(7, 8) - 50];
X = [0.25 1 1.5 2.9];

check ("each plug-in's one- and two-result forms, as the one call", @() ...
       forms (base, d, P, K, U, Pall, X));
check ("without an output variable: ans", @() without_output (base, d, P, K, U));
check ("the command line sbatch is given, and the job's files", @() ...
       command_line (base, record, d, P, K));
check ("job.sh and curve_task.m hold no text of the caller's", @() ...
       no_caller_text (base, d, P, K, U));
check ("every byte 1-127 in folder names and options", @() bytes (base, record, d, P, K));
check ("bytes that are not UTF-8", @() not_utf8 (base, d, P, K, U));
check ("a folder named with quotes, $( ), backquotes, ; and &", @() ...
       shell_syntax (base, d, P, K, U));
check ("a folder with % and a link followed by ..", @() ...
       percent_and_link (base, record, d, P, K, U));
check ("calls at once into one folder", @() at_once (base, toolbox));
check ("a folder that others can write", @() others_write (base, d, P, K, U));
check ("files of another job, a job.mat naming another function", @() ...
       identity (base, d, P, K, U));
check ("held, read later, a task the plug-in rejects, the task run again", @() ...
       held (base, d, Pall, K, X));
check ("sbatch refuses the job", @() refused (base, d, P, K, U));
check ("the cluster's MaxArraySize", @() array_size (base, d, P, K, U));
check ("options, set-up lines, the folder removed or kept", @() ...
       options (base, record, d, P, K, U));
check ("a plug-in missing on the nodes, another version, out of memory, a task killed", ...
       @() failures (base, toolbox, d, P, K, U));
check ("a timeout, a scheduler that stops answering", @() no_answer (base, d, P, K, U));
check ("a result later than the scheduler's end of the job", @() late_result (base, d, P, K, U));
check ("a rerun of the failed task alone", @() rerun (base, record, d, P, K, U));

cd (start);
rmdir (base, "s");
printf ("slurm stand-in: %d passed, %d failed\n", passed, failed);
exit (failed > 0);
