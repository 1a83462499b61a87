% test_standin.m TOOLBOX_DIR: curveslurm's whole road, job folder to joined results, with
% the stand-in sbatch of tests/slurm/standin first on PATH, which prints a line before the
% job id and runs the array's tasks itself, one after another (octave-cli on each piece):
% fast rows, no scheduler. What needs a real one is in test_slurm.m. Prints
% "slurm stand-in: N passed, M failed".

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

% Each plug-in's one- and two-result forms through a job, against the one call: points
% of runs of U, and control points of runs of stacked curves with the knots they share.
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
    assert ({i, isequaln(got, expected)}, {i, true});
  endfor
end

% Called without an output variable, the joined result is ans.
function without_output(base, d, P, K, U)
  curveslurm (fullfile (base, "ans"), 2, @curvepoint, d, P, K, U);
  assert (isequaln (ans, curvepoint (d, P, K, U)));
end

% What sbatch is given: the options in order, one argument each, from the job's folder;
% never more tasks than columns of U; the files the help names.
function command_line(base, record, d, P, K)
  folder = fullfile (base, "line");
  job = struct ("folder", folder, "sbatch", {{"--job-name=a b", "--comment=it's"}});
  R = curveslurm (job, 10, @curvepoint, d, P, K, [0.5 1 2 3]);
  assert (isequal (R, curvepoint (d, P, K, [0.5 1 2 3])));
  [args, cwd] = sbatch_call (record);
  assert (cwd, folder);
  assert (args, {"--parsable", "--job-name=a b", "--comment=it's", "--array=1-4", ...
                 "--output=task_%a.log", "--wait", "job.sh"});
  names = {"curve_task.m", "job.mat", "job.sh"};
  for task = 1:4
    names = [names, sprintf("piece_%d.mat", task), sprintf("result_%d.mat", task), ...
             sprintf("task_%d.log", task)];
  endfor
  assert (sort ({dir(folder)(3:end).name}), sort (names));
end

% job.sh and curve_task.m hold no text of the caller's: the same for any folder and options.
function no_caller_text(base, d, P, K, U)
  first = fullfile (base, "text one");
  second = struct ("folder", fullfile (base, "text 'two'"), "sbatch", {{"--comment=x"}});
  curveslurm (first, 2, @curvepoint, d, P, K, U);
  curveslurm (second, 3, @curveraise, d, P, K, 1);
  for file = {"job.sh", "curve_task.m"}
    assert (fileread (fullfile (first, file{1})), fileread (fullfile (second.folder, file{1})));
  endfor
end

% Every byte 1-127 in a folder name and in an option: a control character (1-31, DEL) is
% rejected with nothing written; any other byte reaches sbatch as it is, the folder as the
% one the job is submitted from and the option as one argument.
function bytes(base, record, d, P, K)
  before = {dir(base).name};
  for b = 1:127
    c = char (b);
    job = struct ("folder", fullfile (base, "bytes", ["x" c "y"]), "wait", false, ...
                  "sbatch", {{"--hold", ["--comment=" c "x"]}});
    if (b < 32 || b == 127)
      assert ({b, error_of(@() curveslurm (job.folder, 2, @curvepoint, d, P, K, 1)).identifier}, ...
              {b, "curveslurm:folder"});
      job.folder = fullfile (base, "control");
      assert ({b, error_of(@() curveslurm (job, 2, @curvepoint, d, P, K, 1)).identifier}, ...
              {b, "curveslurm:options"});
      assert ({b, {dir(base).name}}, {b, before});
      continue;
    endif
    curveslurm (job, 2, @curvepoint, d, P, K, [1 2]);
    [args, cwd] = sbatch_call (record);
    assert ({b, cwd, args{3}}, {b, job.folder, job.sbatch{2}});
    rmdir (fullfile (base, "bytes"), "s");
  endfor
end

% A folder whose name is shell syntax is only a name: the job runs there, and nothing in
% the name runs, wherever the shell might be.
function shell_syntax(base, d, P, K, U)
  names = {"q'; touch INJECTED; '", "it's $(touch INJECTED) `touch INJECTED` ; & touch INJECTED"};
  for i = 1:numel (names)
    folder = fullfile (base, names{i});
    assert (isequaln (curveslurm (folder, 2, @curvepoint, d, P, K, U), curvepoint (d, P, K, U)));
    assert (! any (cellfun (@(where) exist (fullfile (where, "INJECTED"), "file"), ...
                            {base, folder, pwd(), tempdir()})));
  endfor
end

% Submitted held and without waiting: the id at once, curveslurm:result until the tasks
% have run; then a piece the plug-in rejects (its rows made single) ends the reading with
% the plug-in's error, and with the piece put right the job's results come back.
function held(base, d, Pall, K, X)
  folder = fullfile (base, "held");
  id = curveslurm (struct ("folder", folder, "sbatch", {{"--hold"}}, "wait", false), ...
                   3, @curverefine, d, Pall, K, X);
  assert (! isempty (regexp (id, '^\d+$', "once")));
  assert (error_of (@() curveslurm (folder)).identifier, "curveslurm:result");
  file = fullfile (folder, "piece_2.mat");
  good = load (file).piece;
  piece = single (good);
  save ("-binary", file, "piece");
  run_tasks (folder, 1:3);
  same_error (error_of (@() curveslurm (folder)), ...
              error_of (@() curverefine (d, single (Pall), K, X)));
  piece = good;
  save ("-binary", file, "piece");
  run_tasks (folder, 2);
  [Q, KQ] = curveslurm (folder);
  assert (isequal ({Q, KQ}, nthargout (1:2, @curverefine, d, Pall, K, X)));
end

% Runs the job's tasks as the scheduler would, in its folder.
function run_tasks(folder, tasks)
  for task = tasks
    [status, text] = system (sprintf ("cd '%s' && SLURM_ARRAY_TASK_ID=%d sh job.sh >task_%d.log 2>&1", ...
                                      folder, task, task));
  endfor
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
  assert (numel (dir (folder)), 2);
end

args = argv ();
addpath (make_absolute_filename (args{1}));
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
check ("a folder named with quotes, $( ), backquotes, ; and &", @() ...
       shell_syntax (base, d, P, K, U));
check ("held, read later, a task the plug-in rejects, the task run again", @() ...
       held (base, d, Pall, K, X));
check ("sbatch refuses the job", @() refused (base, d, P, K, U));

cd (start);
rmdir (base, "s");
printf ("slurm stand-in: %d passed, %d failed\n", passed, failed);
exit (failed > 0);
