% Run a B-spline curve plug-in as a Slurm job array.
%
%   R = CURVESLURM(FOLDER, N, @curvepoint, D, P, K, U) evaluates the curve at
%   the parameters U in N tasks of a Slurm job array, each on a run of columns
%   of U, waits for the job and joins the points.
%   [Q, KQ] = CURVESLURM(FOLDER, N, @curverefine, D, P, K, X)
%   [Q, KQ] = CURVESLURM(FOLDER, N, @curveraise, D, P, K, T)
%   [Q, KQ] = CURVESLURM(FOLDER, N, @curvediff, D, P, K)
%   split the rows of P instead (many curves of one degree over the same knots,
%   stacked as in help bsplinecurves) and stack the new control points again; KQ
%   is the knot vector they share. The result is that of the one call, bit for
%   bit, as with CURVEPARALLEL (whose help says where CURVERAISE's pieces may
%   take the other method).
%
%   N is the number of tasks, a whole number of at least 1; the pieces are as
%   even as the split allows, and never more than the columns of U or the rows
%   of P. The plug-in is a handle or its name.
%
%   FOLDER names a folder that this machine and the cluster's nodes share, new
%   or empty. CURVESLURM writes there the job's arguments (job.mat), each task's
%   piece (piece_1.mat, piece_2.mat, ...), the task (curve_task.m) and the job
%   script (job.sh), and submits the script from that folder with the
%   scheduler's own command:
%     sbatch --parsable --array=1-N --output=task_%a.log --wait job.sh
%   Each task runs octave-cli (in MATLAB, matlab -batch) on curve_task.m in
%   FOLDER, with the folder of this session's plug-in on its path, and leaves
%   its results, or the plug-in's error, in result_<task>.mat; its output goes
%   to task_<task>.log. Once sbatch returns, the results are read and joined
%   (interrupted while it waits, the job runs on, and CURVESLURM(FOLDER) reads
%   it later). sbatch hands this session's environment to the tasks, PATH with
%   it: octave-cli (matlab) and the plug-ins must be found on the nodes where
%   they are found here.
%
%   FOLDER may be a struct instead, with the field folder and any of
%     sbatch  a cell of further options for sbatch, each one argument, given
%             before those above, such as
%             {'--partition=short', '--time=10', '--mem=2G'};
%     wait    false to return once the job is submitted: ID = CURVESLURM(...)
%             gives its job id, and [R, ...] = CURVESLURM(FOLDER) reads the
%             results when it has run.
%   sbatch's SBATCH_* environment variables (SBATCH_PARTITION, ...) set defaults
%   too.
%
%   The folder and the options reach the shell quoted, each as one argument, so
%   no character in them changes what a command does; a control character (a
%   line feed, a tab, ...), which not every shell can quote, is rejected. job.sh
%   and curve_task.m hold no text of the caller's.
%
%   Before anything is written, the plug-in checks every argument here, as in
%   CURVEPARALLEL: whatever the one call rejects is rejected here, with the
%   plug-in's identifier and message. Where the plug-in must judge the call as a
%   whole (parameters or new knots given as a column or a matrix, a wrong number
%   of inputs or results, a split argument of another class or with a count
%   beyond int), it is called once, here, and its results are returned (with
%   wait false too). A task that the plug-in rejects ends the reading of the
%   results with the plug-in's error, identifier and message.
%
%   Errors of its own have identifiers: curveslurm:count (a wrong number of
%   inputs, or more results than the job gives), curveslurm:tasks (N not a whole
%   number of at least 1), curveslurm:function (not one of the four plug-ins),
%   curveslurm:folder (no folder name, a folder that cannot be made or is not
%   empty, or one without a job to read), curveslurm:options (an unknown field,
%   or sbatch or wait of the wrong kind), curveslurm:sbatch (sbatch did not
%   submit the job; its message follows), curveslurm:result (a task has left no
%   result: still queued or running, or stopped; its log says why).
%
%   Example
%     P = [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2];
%     K = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
%     R = curveslurm('/shared/curves/points', 64, @curvepoint, 3, P, K, ...
%                    linspace(0, 3, 1e8));
%     job = struct('folder', '/shared/curves/raised', ...
%                  'sbatch', {{'--time=30'}}, 'wait', false);
%     id = curveslurm(job, 16, @curveraise, 3, rand(1e5, 8), K, 2);  % submitted
%     [Q, KQ] = curveslurm('/shared/curves/raised');               % once it ran
%
%   See also CURVEPARALLEL, CURVEPOINT, CURVEDIFF, CURVEREFINE, CURVERAISE,
%   BSPLINECURVES.

% SPDX-License-Identifier: BSD-3-Clause

function varargout = curveslurm(job, n, plugin, varargin)
  nout = max(nargout, 1);
  if nargin == 1
    job = job_options(job);
    [varargout{1:nout}] = gather(job.folder, nout);
    return
  end
  if nargin < 3
    error('curveslurm:count', ['curveslurm: at least three inputs required (the folder, ' ...
          'N, the plug-in and its arguments), or the folder alone, got %d'], nargin);
  end
  job = job_options(job);
  if ~job.wait && nargout > 1
    error('curveslurm:count', ['curveslurm: with wait false the one result is the job ' ...
          'id, got %d requested'], nargout);
  end
  results = nout;  % the plug-in's results this call asks for; without waiting, none yet
  if ~job.wait
    results = 1;
  end
  [name, pieces, at, most] = split_call('curveslurm', 'tasks', n, Inf, plugin, results, ...
                                        varargin);
  if isempty(pieces)
    [varargout{1:nout}] = feval(name, varargin{:});
    return
  end
  written = write_job(job.folder, name, at, most, varargin, pieces);
  id = submit(job, numel(pieces), written);
  if job.wait
    [varargout{1:nout}] = gather(job.folder, nout);
  else
    varargout{1} = id;
  end
end

% The options with their defaults, the folder made absolute; rejects what cannot be used.
function job = job_options(job)
  if ischar(job)
    job = struct('folder', job);
  end
  if ~isstruct(job) || ~isscalar(job) || ~isfield(job, 'folder')
    error('curveslurm:folder', ['curveslurm: the folder must be a name, or a struct ' ...
          'with the field folder, got a %s'], class(job));
  end
  unknown = setdiff(fieldnames(job), {'folder', 'sbatch', 'wait'});
  if ~isempty(unknown)
    error('curveslurm:options', ['curveslurm: unknown field ''%s''; the fields are ' ...
          'folder, sbatch and wait'], unknown{1});
  end
  job.folder = folder_name(job.folder);
  if ~isfield(job, 'sbatch')
    job.sbatch = {};
  end
  if ~iscell(job.sbatch) || ~all(cellfun(@is_option, job.sbatch(:)))
    error('curveslurm:options', ['curveslurm: sbatch must be a cell of options, each ' ...
          'a row of text that starts with - and holds no control character']);
  end
  if ~isfield(job, 'wait')
    job.wait = true;
  end
  if ~isscalar(job.wait) || ~(islogical(job.wait) || isnumeric(job.wait)) || ...
     ~any(job.wait == [0 1])
    error('curveslurm:options', 'curveslurm: wait must be true or false');
  end
  job.wait = logical(job.wait);
end

function folder = folder_name(folder)
  if ~ischar(folder) || size(folder, 1) ~= 1 || has_control(folder)
    error('curveslurm:folder', ['curveslurm: the folder must be a name, a row of text ' ...
          'without control characters']);
  end
  if exist('OCTAVE_VERSION', 'builtin')
    folder = make_absolute_filename(tilde_expand(folder));  % as Octave's file functions read it
  elseif folder(1) ~= '/'
    folder = fullfile(pwd, folder);
  end
end

function ok = is_option(x)
  ok = ischar(x) && size(x, 1) == 1 && x(1) == '-' && ~has_control(x);
end

function yes = has_control(text)
  yes = any(text < 32 | text == 127);
end

% Writes the job into folder, made when missing and refused when not empty: its
% arguments, a piece per task, the task and the job script. Returns the files written.
function written = write_job(folder, name, at, most, args, pieces)
  if exist(folder, 'dir')
    if numel(dir(folder)) > 2  % more than . and ..
      error('curveslurm:folder', ['curveslurm: the folder %s is not empty: each job ' ...
            'needs a new or empty folder'], folder);
    end
  else
    [made, message] = mkdir(folder);
    if ~made
      error('curveslurm:folder', 'curveslurm: cannot make the folder %s: %s', folder, message);
    end
  end
  plugin = name;
  before = args(1:at - 1);
  after = args(at + 1:end);
  path = fileparts(which(name));  % the folder of the plug-in the tasks load
  tasks = numel(pieces);
  written = {'job.mat', 'curve_task.m', 'job.sh'};
  save(fullfile(folder, 'job.mat'), 'plugin', 'before', 'after', 'path', 'at', 'most', ...
       'tasks', save_format());
  for k = 1:tasks
    piece = pieces{k};
    written{end + 1} = sprintf('piece_%d.mat', k);
    save(fullfile(folder, written{end}), 'piece', save_format());
  end
  write_text(fullfile(folder, 'curve_task.m'), task_script());
  write_text(fullfile(folder, 'job.sh'), job_script());
  written = fullfile(folder, written);
end

% Submits the job from its folder; its id, or an error with what sbatch said (the files
% written are removed then, so the folder can be used again).
function id = submit(job, tasks, written)
  words = [{'sbatch', '--parsable'}, job.sbatch(:)', ...
           {sprintf('--array=1-%d', tasks), '--output=task_%a.log'}];
  if job.wait
    words{end + 1} = '--wait';
  end
  words{end + 1} = 'job.sh';
  words = cellfun(@quoted, words, 'UniformOutput', false);
  command = sprintf('cd %s && %s 2>&1', quoted(job.folder), strjoin(words, ' '));
  [status, output] = shell(command);
  id = regexp(output, '^(\d+)(;\S*)?$', 'tokens', 'once', 'lineanchors');
  if isempty(id)
    delete(written{:});
    error('curveslurm:sbatch', 'curveslurm: sbatch did not submit the job (status %d): %s', ...
          status, strtrim(output));
  end
  id = id{1};
end

% The results of the job in folder: the pieces' results joined, or the first task's error.
function varargout = gather(folder, nout)
  file = fullfile(folder, 'job.mat');
  if ~exist(file, 'file')
    error('curveslurm:folder', 'curveslurm: no job in %s (it holds no job.mat)', folder);
  end
  job = load(file);
  if nout > job.most
    error('curveslurm:count', 'curveslurm: the job in %s gives at most %d results, got %d requested', ...
          folder, job.most, nout);
  end
  parts = cell(job.most, job.tasks);
  for k = 1:job.tasks
    file = fullfile(folder, sprintf('result_%d.mat', k));
    if ~exist(file, 'file')
      error('curveslurm:result', ['curveslurm: task %d of %d has left no result in %s: ' ...
            'it is still queued or running, or it has stopped (its log: task_%d.log)'], ...
            k, job.tasks, folder, k);
    end
    result = load(file);
    if ~isempty(result.failure)
      error(struct('message', result.failure.message, ...
                   'identifier', result.failure.identifier));
    end
    parts(:, k) = result.out(:);
  end
  [varargout{1:nout}] = join_parts(parts, job.at, nout);
end

% text in single quotes for a POSIX shell, each ' written as '\''.
function text = quoted(text)
  text = ['''' strrep(text, '''', '''\''''') ''''];
end

% [status, output] of a command line run by /bin/sh.
function [status, output] = shell(command)
  if exist('OCTAVE_VERSION', 'builtin')
    [status, output] = system(command);  % Octave runs /bin/sh
  else
    % MATLAB runs the shell of MATLAB_SHELL or SHELL, which may be a C shell.
    previous = getenv('MATLAB_SHELL');
    setenv('MATLAB_SHELL', '/bin/sh');
    restore = onCleanup(@() setenv('MATLAB_SHELL', previous));
    [status, output] = system(command);
  end
end

% The file format of the job's files: the host's own, which it reads at any size.
function format = save_format()
  if exist('OCTAVE_VERSION', 'builtin')
    format = '-binary';
  else
    format = '-v7.3';
  end
end

function write_text(file, lines)
  fid = fopen(file, 'w');
  if fid < 0
    error('curveslurm:folder', 'curveslurm: cannot write %s', file);
  end
  fprintf(fid, '%s\n', lines{:});
  fclose(fid);
end

function lines = job_script()
  if exist('OCTAVE_VERSION', 'builtin')
    run = 'exec octave-cli --norc --no-history --quiet curve_task.m';
  else
    run = 'exec matlab -batch curve_task';
  end
  lines = {'#!/bin/sh'
           '# A task of the curveslurm job in this folder: sbatch starts it here, with'
           '# SLURM_ARRAY_TASK_ID naming its piece.'
           run};
end

% The task, in the language both hosts read. It writes its result under another name
% first and then renames it, so that a result file is always whole.
function lines = task_script()
  lines = {
    '% A task of the curveslurm job in this folder, run by job.sh: the plug-in on the'
    '% piece numbered SLURM_ARRAY_TASK_ID with the job''s other arguments. Leaves its'
    '% results, or the error that ended it, in result_<task>.mat.'
    'task = str2double(getenv(''SLURM_ARRAY_TASK_ID''));'
    'out = {};'
    'failure = [];'
    'try'
    '  job = load(''job.mat'');'
    '  piece = load(sprintf(''piece_%d.mat'', task));'
    '  addpath(job.path);'
    '  out = cell(1, job.most);'
    '  [out{:}] = feval(job.plugin, job.before{:}, piece.piece, job.after{:});'
    'catch err'
    '  failure = struct(''identifier'', err.identifier, ''message'', err.message);'
    'end'
    'result = sprintf(''result_%d.mat'', task);'
    'if exist(''OCTAVE_VERSION'', ''builtin'')'
    '  save([result ''.part''], ''out'', ''failure'', ''-binary'');'
    '  rename([result ''.part''], result);'
    'else'
    '  save([result ''.part''], ''out'', ''failure'', ''-v7.3'');'
    '  movefile([result ''.part''], result);'
    'end'
    'if ~isempty(failure)'
    '  fprintf(2, ''%s\n'', failure.message);'
    '  exit(1);'
    'end'};
end

% Host tests: 'test curveslurm' against the built plug-ins, with no cluster: what is
% rejected, or called here, before any job. The jobs themselves are tested against a
% one-node Slurm cluster in tests/slurm/test_slurm.m.

%!shared d, P, K, U, base
%! d = 3;
%! P = [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2];
%! K = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
%! U = linspace (0, 3, 101);
%! base = tempname ();

% Whatever the one call rejects is rejected here, with its identifier and message, and
% nothing is written: knots, an object, a handle to a plug-in, a count beyond int in the
% split argument.
%!test
%! bad = {{@curvepoint, d, P, K(end:-1:1), U}, {@curveraise, d, containers.Map(), K, 1}, ...
%!        {@curverefine, d, P, K, @curvepoint}, {@curveraise, d, zeros(2^31, 0), K, 1}};
%! for i = 1:numel (bad)
%!   [plugin, args] = deal (bad{i}{1}, bad{i}(2:end));
%!   try
%!     curveslurm (base, 2, plugin, args{:});
%!     error ("row %d: accepted", i);
%!   catch err
%!     try
%!       plugin (args{:});
%!     catch expected
%!     end_try_catch
%!     assert ({i, err.identifier, err.message}, {i, expected.identifier, expected.message});
%!   end_try_catch
%! endfor
%! assert (! exist (base, "file"));

% What the plug-in must judge as a whole is its one call, here, with its warning; no job.
%!test
%! warning ("off", "curvepoint:column", "local");
%! assert (isequal (curveslurm (base, 4, @curvepoint, d, P, K, U'), curvepoint (d, P, K, U')));
%! curveslurm (struct ("folder", base, "wait", false), 4, @curvepoint, d, P, K, U');
%! assert (isequal (ans, curvepoint (d, P, K, U')));  % without an output variable too
%! assert (! exist (base, "file"));

% A wrong number of the plug-in's inputs (one short, one over) or results (one over its
% most) is the plug-in's own count error, its message and its empty identifier; no job.
%!function err = count_error (f, nout, varargin)
%!  err = [];
%!  try
%!    out = cell (1, nout);
%!    [out{:}] = f (varargin{:});
%!  catch err
%!  end_try_catch
%!endfunction
%!test
%! calls = {@curvepoint, {d, P, K, U}, 1; @curvediff, {d, P, K}, 2; ...
%!          @curverefine, {d, P, K, [0.5 1]}, 2; @curveraise, {d, P, K, 1}, 2};
%! for i = 1:rows (calls)
%!   [plugin, args, most] = calls{i, :};
%!   wrong = {args(1:end - 1), 1; [args, {1}], 1; args, most + 1};
%!   for j = 1:rows (wrong)
%!     [given, nout] = wrong{j, :};
%!     err = count_error (@curveslurm, nout, base, 2, plugin, given{:});
%!     expected = count_error (plugin, nout, given{:});
%!     assert ({i, j, err.identifier, err.message}, ...
%!             {i, j, expected.identifier, expected.message});
%!   endfor
%! endfor
%! assert (! exist (base, "file"));

% A submission that sbatch refuses (here: an empty slurm.conf, which it rejects at once
% and which keeps it from looking for a cluster) comes back with what sbatch said, and
% the files written for it are gone, so the folder can be used again.
%!test
%! previous = getenv ("SLURM_CONF");
%! conf = [tempname() ".conf"];
%! fclose (fopen (conf, "w"));
%! setenv ("SLURM_CONF", conf);
%! unwind_protect
%!   try
%!     curveslurm (base, 2, @curvepoint, d, P, K, U);
%!     error ("accepted");
%!   catch err
%!     assert (err.identifier, "curveslurm:sbatch");
%!     assert (regexp (err.message, '^curveslurm: sbatch did not submit the job \(status [1-9]'));
%!   end_try_catch
%!   assert (numel (dir (base)), 2);
%! unwind_protect_cleanup
%!   if (isempty (previous))
%!     unsetenv ("SLURM_CONF");
%!   else
%!     setenv ("SLURM_CONF", previous);
%!   endif
%!   delete (conf);
%!   if (exist (base, "dir"))
%!     rmdir (base);
%!   endif
%! end_unwind_protect

% Its own argument errors: the folder, the options, N, the plug-in, the counts; a
% folder that is not empty is left as it is.
%!test
%! bad = {{}, "count"; {base, 2}, "count"; {base, 0, @curvepoint, d, P, K, U}, "tasks"; ...
%!        {base, 2.5, @curvepoint, d, P, K, U}, "tasks"; {base, 2, @sin, 1}, "function"; ...
%!        {base, 2, "surfacepoint", 1}, "function"; {3, 2, @curvepoint, d, P, K, U}, "folder"; ...
%!        {["a" char(10) "b"], 2, @curvepoint, d, P, K, U}, "folder"; ...
%!        {struct("folder", base, "queue", 1), 2, @curvepoint, d, P, K, U}, "options"; ...
%!        {struct("folder", base, "sbatch", "--hold"), 2, @curvepoint, d, P, K, U}, "options"; ...
%!        {struct("folder", base, "sbatch", {{"hold"}}), 2, @curvepoint, d, P, K, U}, "options"; ...
%!        {struct("folder", base, "sbatch", {{["--x" char(9)]}}), 2, @curvepoint, d, P, K, U}, "options"; ...
%!        {struct("folder", base, "wait", "no"), 2, @curvepoint, d, P, K, U}, "options"; ...
%!        {struct("folder", base, "wait", 2), 2, @curvepoint, d, P, K, U}, "options"; ...
%!        {base}, "folder"};
%! for i = 1:rows (bad)
%!   try
%!     curveslurm (bad{i, 1}{:});
%!     error ("row %d: accepted", i);
%!   catch err
%!     assert ({i, err.identifier}, {i, ["curveslurm:" bad{i, 2}]});
%!   end_try_catch
%! endfor
%! assert (! exist (base, "file"));
%! mkdir (base);
%! fclose (fopen (fullfile (base, "mine.txt"), "w"));
%! unwind_protect
%!   try
%!     curveslurm (base, 2, @curvepoint, d, P, K, U);
%!     error ("accepted");
%!   catch err
%!     assert (err.message, ["curveslurm: the folder " base " is not empty: each job " ...
%!                           "needs a new or empty folder"]);
%!   end_try_catch
%!   assert ({dir(base).name}, {".", "..", "mine.txt"});
%! unwind_protect_cleanup
%!   delete (fullfile (base, "mine.txt"));
%!   rmdir (base);
%! end_unwind_protect
%!error <with wait false the one result is the job id, got 2 requested>
%! [a, b] = curveslurm (struct ("folder", tempname (), "wait", false), 2, @curveraise, d, P, K, 1);
