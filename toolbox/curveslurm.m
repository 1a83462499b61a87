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
%   of P, nor than the cluster's MaxArraySize allows (more are refused, naming
%   it). The plug-in is a handle or its name.
%
%   FOLDER names a folder, new or empty, on a file system that this machine and
%   the cluster's nodes share, that only you can write (a folder that its group
%   or others can write, or that another user owns, is refused). Its name is
%   resolved once, links and .. as the file system reads them, and that folder
%   is the one written, submitted from and read. The call first claims it (it
%   makes the folder claim in it, which a second call into the folder finds
%   taken), then writes there the job's arguments (job.mat), each task's piece
%   (piece_1.mat, piece_2.mat, ...), the task (curve_task.m), the set-up lines
%   (setup.sh) and the job script (job.sh), each under another name first, read
%   back whole and renamed, and submits the script from that folder:
%     sbatch --parsable OPTIONS --array=1-N --output=FOLDER/task_%a.log job.sh
%   (each % of FOLDER written %%, so that Slurm takes it as it is). Each task
%   runs octave-cli (in MATLAB, matlab -batch) on curve_task.m in FOLDER, with
%   the folder of this session's plug-in on its path: it checks that its piece
%   and job.mat are this job's (a token made for the job), that the host is the
%   version that wrote the job, whose plug-ins these are, and that the plug-in
%   is found, then leaves its results, or the error that ended it, in
%   result_<task>.mat; its output goes to task_<task>.log. The call then waits
%   until every task has left its result, asking the scheduler now and then
%   (squeue) whether the job still runs (once it has ended, results that are
%   missing are looked for 30 s longer: a shared file system may show a file
%   written on a node that late), reads the results (each checked to be this
%   job's), joins them, and removes the job's files and the folder if it made
%   it. Interrupted while it waits, the job runs on, and CURVESLURM(FOLDER)
%   reads it later. sbatch hands this session's environment to the tasks, PATH
%   with it: octave-cli (matlab) and the plug-ins must be found on the nodes
%   where they are found here, in the same version.
%
%   FOLDER may be a struct instead, with the field folder and any of
%     sbatch   a cell of further options for sbatch, each one argument, given
%              before those above, such as {'--account=geometry',
%              '--partition=short', '--time=10', '--mem=2G'};
%     setup    a cell of lines for /bin/sh that each task runs before the host
%              starts, such as {'module load octave/7.3.0'} or
%              {'. /etc/profile.d/site.sh'}, kept in setup.sh;
%     wait     false to return once the job is submitted: ID = CURVESLURM(...)
%              gives its job id, and [R, ...] = CURVESLURM(FOLDER) reads the
%              results when it has run;
%     timeout  the seconds to wait for the job (default Inf); after them the
%              job runs on and can be read later;
%     keep     true to keep the job's files after a successful read (given
%              when the job is submitted, for its later reads too);
%     rerun    true, with no other input: submit again the tasks of the job in
%              FOLDER that failed or left no result and are no longer queued or
%              running, with this call's sbatch options, then wait (unless wait
%              is false: then the new job id) and read all the results.
%   sbatch's SBATCH_* environment variables (SBATCH_PARTITION, ...) set defaults
%   too. The folder, the options and the set-up lines are checked, and reach the
%   shell quoted, each as one argument (the set-up lines only as setup.sh), so
%   that no character in them changes what a command does: a control character
%   (a line feed, a tab, ..., DEL), which not every shell can quote, a byte
%   sequence that is not UTF-8, and a backslash in the folder (Slurm reads one
%   in a log's path as "replace nothing", %a included) are refused. job.sh and
%   curve_task.m hold no text of the caller's.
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
%   Errors of its own have identifiers, and a refusal leaves nothing behind:
%     curveslurm:count      a wrong number of inputs, or more results than the
%                           job gives;
%     curveslurm:tasks      N not a whole number of at least 1, or more tasks
%                           than the cluster's MaxArraySize allows;
%     curveslurm:function   not one of the four plug-ins;
%     curveslurm:folder     no folder name, or one that is refused (above); a
%                           folder that cannot be made, claimed or written
%                           whole (read-only, full), is not empty or is
%                           claimed by another call; one without a job to read;
%     curveslurm:options    an unknown field, or a field's value refused;
%     curveslurm:sbatch     sbatch did not submit the job (its message follows);
%     curveslurm:result     a task has left no result: still queued or running,
%                           or stopped (killed, cancelled, out of its time),
%                           with what the scheduler and the end of its log say;
%     curveslurm:job        a file in the folder is not this job's;
%     curveslurm:plugin     a task did not find the plug-in on its node;
%     curveslurm:version    a task's host is another version than this one;
%     curveslurm:memory     a task ran out of memory;
%     curveslurm:task       a task failed otherwise (its message follows);
%     curveslurm:timeout    the job did not finish within the timeout;
%     curveslurm:scheduler  the scheduler stopped answering while the job ran.
%   A task's error names the task, its node and its log.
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
    if job.rerun
      check_results(job, nargout);
      [varargout{1:nout}] = rerun(job, nout);
    else
      [varargout{1:nout}] = gather(read_folder(job.folder), nout, job.keep);
    end
    return
  end
  if nargin < 3
    error('curveslurm:count', ['curveslurm: at least three inputs required (the folder, ' ...
          'N, the plug-in and its arguments), or the folder alone, got %d'], nargin);
  end
  job = job_options(job);
  if job.rerun
    error('curveslurm:options', 'curveslurm: rerun goes with the folder alone');
  end
  check_results(job, nargout);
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
  check_array_size(numel(pieces));
  [folder, id] = submit_job(job, name, at, most, varargin, pieces);
  if job.wait
    wait_for(folder, id, numel(pieces), job.timeout);
    [varargout{1:nout}] = gather(folder, nout, job.keep);
  else
    varargout{1} = id;
  end
end

% The options with their defaults, the folder's name made absolute; rejects what cannot
% be used.
function job = job_options(job)
  if ischar(job)
    job = struct('folder', job);
  end
  if ~isstruct(job) || ~isscalar(job) || ~isfield(job, 'folder')
    error('curveslurm:folder', ['curveslurm: the folder must be a name, or a struct ' ...
          'with the field folder, got a %s'], class(job));
  end
  fields = {'folder', 'sbatch', 'setup', 'wait', 'timeout', 'keep', 'rerun'};
  unknown = setdiff(fieldnames(job), fields);
  if ~isempty(unknown)
    error('curveslurm:options', 'curveslurm: unknown field ''%s''; the fields are %s', ...
          unknown{1}, strjoin(fields, ', '));
  end
  job.folder = folder_name(job.folder);
  defaults = {'sbatch', {}; 'setup', {}; 'wait', true; 'timeout', Inf; 'keep', false; ...
              'rerun', false};
  for i = 1:size(defaults, 1)
    if ~isfield(job, defaults{i, 1})
      job.(defaults{i, 1}) = defaults{i, 2};
    end
  end
  if ischar(job.setup)
    job.setup = {job.setup};
  end
  if ~iscell(job.sbatch) || ~all(cellfun(@(x) is_text(x) && x(1) == '-', job.sbatch(:)))
    error('curveslurm:options', ['curveslurm: sbatch must be a cell of options, each ' ...
          'a row of UTF-8 text that starts with - and holds no control character']);
  end
  if ~iscell(job.setup) || ~all(cellfun(@(x) is_text(x) || isequal(x, ''), job.setup(:)))
    error('curveslurm:options', ['curveslurm: setup must be a cell of lines, each a ' ...
          'row of UTF-8 text that holds no control character']);
  end
  for field = {'wait', 'keep', 'rerun'}
    job.(field{1}) = flag(job.(field{1}), field{1});
  end
  t = job.timeout;
  if ~isnumeric(t) || ~isreal(t) || ~isscalar(t) || ~(t > 0)
    error('curveslurm:options', 'curveslurm: timeout must be a number of seconds above 0');
  end
end

function value = flag(value, name)
  if ~isscalar(value) || ~(islogical(value) || isnumeric(value)) || ~any(value == [0 1])
    error('curveslurm:options', 'curveslurm: %s must be true or false', name);
  end
  value = logical(value);
end

% With wait false the one result is the job id.
function check_results(job, nout)
  if ~job.wait && nout > 1
    error('curveslurm:count', ['curveslurm: with wait false the one result is the job ' ...
          'id, got %d requested'], nout);
  end
end

% The folder's name, absolute: what the file functions of this host would read, before
% any link or .. in it is resolved.
function folder = folder_name(folder)
  if ~is_text(folder)
    error('curveslurm:folder', ['curveslurm: the folder must be a name, a row of UTF-8 ' ...
          'text without control characters']);
  end
  if any(folder == '\')
    error('curveslurm:folder', ['curveslurm: the folder''s name holds a backslash, ' ...
          'which Slurm reads in the tasks'' log paths as "replace nothing": %s'], folder);
  end
  if exist('OCTAVE_VERSION', 'builtin')
    folder = tilde_expand(folder);
  end
  if folder(1) ~= '/'
    folder = [pwd() '/' folder];
  end
end

% A row of text that every shell quotes and every file system takes: UTF-8, without
% control characters.
function ok = is_text(x)
  ok = ischar(x) && size(x, 1) == 1 && ~isempty(x) && ~any(x < 32 | x == 127) && ...
       is_utf8(x);
end

% Whether the bytes of text are UTF-8 (in MATLAB, whose text is Unicode, always).
function ok = is_utf8(text)
  ok = true;
  if ~exist('OCTAVE_VERSION', 'builtin')
    return
  end
  b = double(text);
  i = 1;
  while ok && i <= numel(b)
    % The continuation bytes that the lead byte b(i) takes, and the range of the first.
    if b(i) < 128
      count = 0;
    elseif b(i) >= 194 && b(i) <= 223
      [count, low, high] = deal(1, 128, 191);
    elseif b(i) >= 224 && b(i) <= 239
      [count, low, high] = deal(2, 128 + 32 * (b(i) == 224), 191 - 32 * (b(i) == 237));
    elseif b(i) >= 240 && b(i) <= 244
      [count, low, high] = deal(3, 128 + 16 * (b(i) == 240), 191 - 48 * (b(i) == 244));
    else
      ok = false;
      break
    end
    next = b(i + 1:min(i + count, end));
    ok = numel(next) == count && (count == 0 || (next(1) >= low && next(1) <= high && ...
         all(next >= 128 & next <= 191)));
    i = i + count + 1;
  end
end

% Refuses more tasks than the cluster's job arrays take (indices 1 to MaxArraySize - 1).
% A cluster that does not say (no scontrol, or it does not answer) leaves it to sbatch.
function check_array_size(tasks)
  [status, text] = shell('scontrol show config 2>/dev/null');
  limit = regexp(text, '^MaxArraySize\s*=\s*(\d+)', 'tokens', 'once', 'lineanchors');
  if status == 0 && ~isempty(limit) && tasks > str2double(limit{1}) - 1
    error('curveslurm:tasks', ['curveslurm: the job would have %d tasks, but the ' ...
          'cluster''s MaxArraySize is %s, so at most %d: give a smaller N'], tasks, ...
          limit{1}, str2double(limit{1}) - 1);
  end
end

% Claims the folder, writes the job there and submits it: the folder's canonical name and
% the job id. Until the job is submitted, an error or an interrupt takes back all that was
% written, the claim, and the folders this call made.
function [folder, id] = submit_job(job, name, at, most, args, pieces)
  restore = private_files();
  [folder, made] = claim_folder(job.folder);
  withdraw = onCleanup(@() withdraw_job(folder, made));
  tasks = numel(pieces);
  data = struct('token', new_token(), 'plugin', name, 'before', {args(1:at - 1)}, ...
                'after', {args(at + 1:end)}, 'file', which(name), 'host', host_version(), ...
                'at', at, 'most', most, 'tasks', tasks, 'keep', job.keep, ...
                'made', ~isempty(made) && strcmp(made{end}, folder));
  for k = 1:tasks
    save_whole(fullfile(folder, sprintf('piece_%d.mat', k)), ...
               struct('token', data.token, 'task', k, 'piece', pieces{k}));
  end
  save_whole(fullfile(folder, 'job.mat'), data);
  write_whole(fullfile(folder, 'setup.sh'), setup_script(job.setup));
  write_whole(fullfile(folder, 'curve_task.m'), ...
              fileread(fullfile(fileparts(mfilename('fullpath')), 'private', 'curve_task.m')));
  write_whole(fullfile(folder, 'job.sh'), job_script());
  id = submit(job, folder, data.token, sprintf('1-%d', tasks), {});
end

% After an error or an interrupt before the job was submitted (no submission.mat): removes
% what was written, the claim and the folders made, innermost first.
function withdraw_job(folder, made)
  if exist(fullfile(folder, 'submission.mat'), 'file')
    return
  end
  remove_job_files(folder);
  [~] = rmdir(fullfile(folder, 'claim'));
  remove_folders(made);
end

function remove_folders(made)
  for i = numel(made):-1:1
    [~] = rmdir(made{i});  % only when empty: never another call's folder
  end
end

% The folder made where missing, claimed and checked (see help): its canonical name and
% the folders made for it. The claim is one step, mkdir of FOLDER/claim, which exactly one
% of the calls into a folder can take; the folder's other entries are looked at only
% after it, by its owner.
function [folder, made] = claim_folder(name)
  [folder, made] = make_folder(name);
  try
    check_owner(folder);
    [claimed, message] = mkdir(folder, 'claim');
    if exist(fullfile(folder, 'claim'), 'dir') && (~claimed || ~isempty(message))
      error('curveslurm:folder', ['curveslurm: the folder %s is claimed by another ' ...
            'curveslurm job: each job needs a new or empty folder'], folder);
    elseif ~claimed
      error('curveslurm:folder', 'curveslurm: cannot claim the folder %s: %s', folder, ...
            message);
    end
    entries = setdiff(folder_entries(folder), {'claim'});
    if ~isempty(entries)
      rmdir(fullfile(folder, 'claim'));
      error('curveslurm:folder', ['curveslurm: the folder %s is not empty: each job ' ...
            'needs a new or empty folder'], folder);
    end
  catch err
    remove_folders(made);
    rethrow(err);
  end
end

% Walks the absolute name a part at a time as the file system does (a link is followed, ..
% leads to the parent of where the walk is) and makes what is missing: the canonical name
% of the folder, and the folders made, outermost first.
function [folder, made] = make_folder(name)
  made = {};
  folder = '/';
  parts = strsplit(name, '/');
  for i = 1:numel(parts)
    part = parts{i};
    if isempty(part) || strcmp(part, '.')
      continue
    elseif strcmp(part, '..')
      folder = fileparts(folder);
      continue
    end
    next = fullfile(folder, part);
    if ~exist(next, 'dir')
      [ok, message] = mkdir(folder, part);
      if ~ok
        remove_folders(made);
        error('curveslurm:folder', 'curveslurm: cannot make the folder %s: %s', next, message);
      elseif isempty(message)
        made{end + 1} = next;
        if ~exist('OCTAVE_VERSION', 'builtin')
          shell(['chmod go-w ' quoted(next)]);  % as Octave's umask does in private_files
        end
      end
    end
    folder = canonical(next);
  end
end

% Refuses a folder that another user owns, or that its group or others can write.
function check_owner(folder)
  if exist('OCTAVE_VERSION', 'builtin')
    info = stat(folder);
    [owner, mode, me] = deal(info.uid, info.mode, geteuid());
  else
    [~, text] = shell(sprintf('stat -L -c "%%u %%a" %s && id -u', quoted(folder)));
    [owner, mode, me] = deal(sscanf(text, '%d', 1), sscanf(text, '%*d %o', 1), ...
                             sscanf(text, '%*d %*o %d', 1));
  end
  if owner ~= me
    error('curveslurm:folder', ['curveslurm: the folder %s belongs to another user: ' ...
          'a job''s folder must be writable by you alone'], folder);
  elseif bitand(mode, 18)  % 022: written by the group or others
    error('curveslurm:folder', ['curveslurm: the folder %s can be written by its group ' ...
          'or others: a job''s folder must be writable by you alone'], folder);
  end
end

% Octave writes the job's files, while the result lives, so that neither group nor others
% can write them (its umask with 022 added).
function restore = private_files()
  restore = [];
  if exist('OCTAVE_VERSION', 'builtin')
    previous = umask(0);
    umask(str2double(dec2base(bitor(base2dec(num2str(previous), 8), 18), 8)));
    restore = onCleanup(@() umask(previous));
  end
end

% Submits the job's tasks given by array (1-N, or a list for a rerun) from folder, and
% records there (submission.mat) the job ids to ask the scheduler about: this one's, and
% earlier ones whose tasks still run (a rerun's). An error has what sbatch said.
function [id, ids] = submit(job, folder, token, array, earlier)
  output = [strrep(folder, '%', '%%') '/task_%a.log'];  % %% is Slurm's own %
  words = [{'sbatch', '--parsable'}, job.sbatch(:)', ...
           {['--array=' array], ['--output=' output], 'job.sh'}];
  words = cellfun(@quoted, words, 'UniformOutput', false);
  command = sprintf('cd %s && %s 2>&1', quoted(folder), strjoin(words, ' '));
  [status, output] = shell(command);
  id = regexp(output, '^(\d+)(;\S*)?$', 'tokens', 'once', 'lineanchors');
  if isempty(id)
    error('curveslurm:sbatch', 'curveslurm: sbatch did not submit the job (status %d): %s', ...
          status, strtrim(output));
  end
  id = id{1};
  ids = strjoin([{id}, earlier], ',');
  try
    save_whole(fullfile(folder, 'submission.mat'), struct('token', token, 'id', ids));
  catch err
    shell(['scancel ' id]);  % a job whose folder cannot say which it is does not run
    rethrow(err);
  end
end

% Waits until every task of the job has left its result, or the scheduler no longer has
% any queued or running. The files are looked at often, the scheduler at growing
% intervals; once it says the job has ended, the files a while longer (a shared file
% system may show a file written on a node some seconds later), within the timeout. An
% error when the scheduler stops answering or the timeout passes first.
function wait_for(folder, id, tasks, timeout)
  start = tic();
  [nap, ask, every, answered, ended, silent] = deal(0.05, 0, 2, 0, Inf, false);
  while missing_results(folder, 1:tasks) > 0
    elapsed = toc(start);
    if (elapsed >= ask || elapsed >= timeout) && ended == Inf
      [ok, active, said] = ask_scheduler(id);
      elapsed = toc(start);  % squeue takes seconds to give up on a controller that is gone
      silent = ~ok;
      if ok
        answered = elapsed;
      end
      if ok && isempty(active)
        ended = elapsed;
      end
      [ask, every] = deal(elapsed + every, min(30, 1.5 * every));
    end
    if ended < Inf && (elapsed - ended >= 30 || elapsed >= timeout)
      return  % gather names the tasks without a result
    end
    if silent && (elapsed - answered >= 60 || elapsed >= timeout)
      error('curveslurm:scheduler', ['curveslurm: the scheduler has not answered about ' ...
            'job %s for %.0f s (squeue: %s); the job may run on: CURVESLURM(''%s'') ' ...
            'reads it later'], id, elapsed - answered, said, folder);
    end
    if elapsed >= timeout && ended == Inf
      error('curveslurm:timeout', ['curveslurm: job %s has not finished after %g s ' ...
            '(%d of %d tasks have left a result); it runs on: CURVESLURM(''%s'') reads ' ...
            'it later'], id, timeout, tasks - missing_results(folder, 1:tasks), tasks, folder);
    end
    pause(nap);
    nap = min([5, max(0.25, elapsed / 100), 2 * nap]);  % a result seen within 1% of the wait
  end
end

function count = missing_results(folder, tasks)
  names = folder_entries(folder);
  count = sum(~ismember(arrayfun(@(k) sprintf('result_%d.mat', k), tasks, ...
                                 'UniformOutput', false), names));
end

% What the scheduler says of the jobs ids (an id, or ids joined by commas): ok false when
% it does not answer (said: its words); active, the tasks it has queued or running in any
% of them; states, each listed task's state (an active one first).
function [ok, active, said, states] = ask_scheduler(id)
  [ok, active, said, states] = deal(false, [], 'no job id', containers.Map('KeyType', ...
                                    'double', 'ValueType', 'char'));
  if isempty(id)
    return
  end
  [status, said] = shell(['squeue --noheader --array --states=all --format="%K %T" ' ...
                          '--jobs=' id ' 2>&1']);
  said = strtrim(said);
  listed = regexp(said, '^(\d+) (\w+)$', 'tokens', 'lineanchors');
  ended = {'COMPLETED', 'CANCELLED', 'FAILED', 'TIMEOUT', 'OUT_OF_MEMORY', 'NODE_FAIL', ...
           'PREEMPTED', 'BOOT_FAIL', 'DEADLINE'};
  for i = 1:numel(listed)
    [task, state] = deal(str2double(listed{i}{1}), listed{i}{2});
    running = ~ismember(state, ended);
    if running
      active(end + 1) = task;
    end
    if running || ~isKey(states, task)
      states(task) = state;
    end
  end
  active = unique(active);
  % A job that has ended and been forgotten is an invalid id to the scheduler.
  ok = status == 0 || ~isempty(regexp(said, 'Invalid job id', 'once'));
end

% Resubmits the tasks of the job in job.folder that failed or left no result and that the
% scheduler no longer has queued or running; waits for them (unless wait is false) and
% reads the job.
function varargout = rerun(job, nout)
  folder = read_folder(job.folder);
  data = read_job(folder);
  id = last_submission(folder, data);
  [ok, active, said] = ask_scheduler(id);
  if ~ok && ~isempty(id)
    error('curveslurm:scheduler', ['curveslurm: the scheduler does not answer about job ' ...
          '%s (squeue: %s), so which of its tasks still run is not known: rerun once it ' ...
          'answers'], id, said);
  end
  redo = setdiff(find(~good_results(folder, data)), active);
  if ~isempty(redo)
    for k = redo
      remove_file(fullfile(folder, sprintf('result_%d.mat', k)));
      remove_file(fullfile(folder, sprintf('task_%d.log', k)));
    end
    restore = private_files();
    earlier = {id};
    if isempty(active)
      earlier = {};  % none of its tasks runs on
    end
    [id, ids] = submit(job, folder, data.token, array_list(redo), earlier);
  else
    ids = id;
  end
  if ~job.wait
    varargout{1} = id;
    return
  end
  if ~isempty(redo) || ~isempty(active)
    wait_for(folder, ids, data.tasks, job.timeout);
  end
  [varargout{1:nout}] = gather(folder, nout, job.keep);
end

% Whether each task has left a result of this job without a failure.
function good = good_results(folder, data)
  good = false(1, data.tasks);
  for k = 1:data.tasks
    try
      result = read_result(folder, data, k);
      good(k) = ~isempty(result) && isempty(result.failure);
    catch
    end
  end
end

% Tasks as sbatch's --array list: runs of consecutive ones as a-b.
function text = array_list(tasks)
  ends = [find(diff(tasks) ~= 1), numel(tasks)];
  starts = [1, ends(1:end - 1) + 1];
  runs = arrayfun(@(s, e) sprintf('%d-%d', tasks(s), tasks(e)), starts, ends, ...
                  'UniformOutput', false);
  alone = tasks(starts) == tasks(ends);
  runs(alone) = arrayfun(@(s) sprintf('%d', tasks(s)), starts(alone), 'UniformOutput', false);
  text = strjoin(runs, ',');
end

% The id of the job's last submission, '' when the folder does not say.
function id = last_submission(folder, data)
  id = '';
  try
    submission = load(fullfile(folder, 'submission.mat'));
    if isequal(submission.token, data.token)
      id = submission.id;
    end
  catch
  end
end

% The results of the job in folder: the pieces' results joined, or the first task's error;
% then the job's files are removed (unless keep), and the folder when the job made it.
function varargout = gather(folder, nout, keep)
  data = read_job(folder);
  if nout > data.most
    error('curveslurm:count', ['curveslurm: the job in %s gives at most %d results, ' ...
          'got %d requested'], folder, data.most, nout);
  end
  parts = cell(data.most, data.tasks);
  for k = 1:data.tasks
    result = read_result(folder, data, k);
    if isempty(result)
      no_result(folder, data, k);
    elseif ~isempty(result.failure)
      failed(folder, result.failure, k);
    end
    parts(:, k) = result.out(:);
  end
  [varargout{1:nout}] = join_parts(parts, data.at, nout);
  if ~keep && ~data.keep
    remove_job_files(folder);
    [~] = rmdir(fullfile(folder, 'claim'));
    if data.made
      [~] = rmdir(folder);
    end
  end
end

% The folder of a job to read: its canonical name, checked as a new job's is.
function folder = read_folder(name)
  folder = canonical(name);
  if isempty(folder) || ~exist(fullfile(folder, 'job.mat'), 'file')
    error('curveslurm:folder', 'curveslurm: no job in %s (it holds no job.mat)', name);
  end
  check_owner(folder);
end

function data = read_job(folder)
  try
    data = load(fullfile(folder, 'job.mat'));
    fields = {'token', 'tasks', 'most', 'at', 'keep', 'made'};
    whole = all(isfield(data, fields));
  catch
    whole = false;
  end
  if ~whole
    error('curveslurm:folder', 'curveslurm: the job.mat in %s is not a whole job', folder);
  end
end

% Task k's result, [] when it has left none; an error when it is not this job's.
function result = read_result(folder, data, k)
  file = fullfile(folder, sprintf('result_%d.mat', k));
  result = [];
  if ~exist(file, 'file')
    return
  end
  try
    result = load(file);
    mine = isequal(result.token, data.token) && isequal(result.task, k) && ...
           (numel(result.out) == data.most || ~isempty(result.failure));
  catch
    mine = false;
  end
  if ~mine
    error('curveslurm:job', 'curveslurm: %s is not a result of the job in %s', file, folder);
  end
end

% The error of a task without a result: what the scheduler says of it, and its log's end.
function no_result(folder, data, k)
  [ok, active, ~, states] = ask_scheduler(last_submission(folder, data));
  if ok && ismember(k, active)
    state = sprintf('the scheduler has it %s', states(k));
  elseif ok
    state = 'it has ended without one';
    if isKey(states, k)
      state = sprintf('it has ended without one (%s)', states(k));
    end
  else
    state = 'it is still queued or running, or it has stopped';
  end
  error('curveslurm:result', 'curveslurm: task %d of %d has left no result in %s: %s; %s', ...
        k, data.tasks, folder, state, log_end(folder, k));
end

% A task's error: the plug-in's as it is, the task's own with its log.
function failed(folder, failure, k)
  if strncmp(failure.identifier, 'curveslurm:', 11)
    failure.message = sprintf('%s (its log: %s)', failure.message, ...
                              fullfile(folder, sprintf('task_%d.log', k)));
  end
  error(struct('message', failure.message, 'identifier', failure.identifier));
end

% The last lines of task k's log, for a message.
function text = log_end(folder, k)
  file = fullfile(folder, sprintf('task_%d.log', k));
  if ~exist(file, 'file')
    text = sprintf('it has no log (%s)', file);
    return
  end
  lines = strsplit(strtrim(fileread(file)), sprintf('\n'));
  lines = lines(max(1, end - 2):end);
  if isempty(lines{1})
    text = sprintf('its log %s is empty', file);
  else
    text = sprintf('its log %s ends:\n  %s', file, strjoin(lines, sprintf('\n  ')));
  end
end

% Removes the files that curveslurm and its tasks write, and nothing else.
function remove_job_files(folder)
  names = folder_entries(folder);
  ours = regexp(names, ['^(job\.mat|job\.sh|setup\.sh|curve_task\.m|submission\.mat|' ...
                        '(piece|result)_\d+\.mat|task_\d+\.log)(\.part)?$'], 'once');
  for name = names(~cellfun(@isempty, ours))
    remove_file(fullfile(folder, name{1}));
  end
end

% The entries of a folder but . and .., read as names (a name is no pattern here).
function names = folder_entries(folder)
  if exist('OCTAVE_VERSION', 'builtin')
    names = readdir(folder)';
  else
    names = cell(java.io.File(folder).list())';
  end
  names = setdiff(names, {'.', '..', ''});
end

function remove_file(file)
  if exist('OCTAVE_VERSION', 'builtin')
    [~] = unlink(file);  % delete would read the name as a pattern
  elseif exist(file, 'file')
    java.io.File(file).delete();
  end
end

% The canonical name of an existing file or folder ('' when there is none).
function name = canonical(name)
  if exist('OCTAVE_VERSION', 'builtin')
    name = canonicalize_file_name(name);
  elseif exist(name, 'file')
    name = char(java.io.File(name).getCanonicalPath());
  else
    name = '';
  end
end

% The job's identity: 32 random hexadecimal digits.
function token = new_token()
  fid = fopen('/dev/urandom', 'r');
  if fid < 0
    error('curveslurm:folder', 'curveslurm: cannot read /dev/urandom for the job''s token');
  end
  bytes = fread(fid, 16, 'uint8');
  fclose(fid);
  token = sprintf('%02x', bytes);
end

function text = host_version()
  if exist('OCTAVE_VERSION', 'builtin')
    text = ['Octave ' OCTAVE_VERSION];
  else
    text = ['MATLAB ' version];
  end
end

% Saves the fields of data in file: under another name, read back and compared, then
% renamed, so that a file of the job is there whole or not at all (a full file system
% makes save and fprintf write less without an error).
function save_whole(file, data)
  part = [file '.part'];
  try
    save(part, '-struct', 'data', save_format());
    whole = isequaln(load(part), data);
  catch
    whole = false;
  end
  finish_whole(part, file, whole);
end

% Writes text in file as UTF-8, checked whole as save_whole does.
function write_whole(file, text)
  if exist('OCTAVE_VERSION', 'builtin')
    bytes = uint8(text);  % Octave's text is its UTF-8 bytes
  else
    bytes = unicode2native(text, 'UTF-8');
  end
  part = [file '.part'];
  whole = false;
  fid = fopen(part, 'w');
  if fid >= 0
    fwrite(fid, bytes, 'uint8');
    whole = fclose(fid) == 0;
    fid = fopen(part, 'r');
  end
  if whole && fid >= 0
    whole = isequal(fread(fid, Inf, 'uint8=>uint8')', bytes);
    fclose(fid);
  end
  finish_whole(part, file, whole);
end

function finish_whole(part, file, whole)
  if whole && exist('OCTAVE_VERSION', 'builtin')
    whole = rename(part, file) == 0;
  elseif whole
    whole = movefile(part, file);
  end
  if ~whole
    remove_file(part);
    error('curveslurm:folder', ['curveslurm: %s could not be written whole (is its file ' ...
          'system full or read-only?)'], file);
  end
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

function text = setup_script(lines)
  text = sprintf('%s\n', '# The set-up lines of the curveslurm call that made this job, run by', ...
                 '# job.sh before the host starts.', lines{:});
end

function text = job_script()
  if exist('OCTAVE_VERSION', 'builtin')
    run = 'exec octave-cli --norc --no-history --quiet --eval curve_task';
  else
    run = 'exec matlab -batch curve_task';
  end
  text = sprintf('%s\n', '#!/bin/sh', ...
                 '# A task of the curveslurm job in this folder: sbatch starts it here, with', ...
                 '# SLURM_ARRAY_TASK_ID naming its piece. No core dumps; no file that the', ...
                 '# group or others can write; the set-up lines; then the host.', ...
                 'ulimit -c 0', 'umask go-w', '. ./setup.sh', run);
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
% split argument, points given as rows (with the one call's hint to pass P.').
%!test
%! bad = {{@curvepoint, d, P, K(end:-1:1), U}, {@curveraise, d, containers.Map(), K, 1}, ...
%!        {@curverefine, d, P, K, @curvepoint}, {@curveraise, d, zeros(2^31, 0), K, 1}, ...
%!        {@curvepoint, d, P.', K, U}, {@curveraise, d, P.', K, 1}};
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
% nothing is left: the folder it made is gone.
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
%!   assert (! exist (base, "file"));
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
%! job = @(varargin) {struct("folder", base, varargin{:}), 2, @curvepoint, d, P, K, U};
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
%!        job("setup", 3), "options"; job("setup", {["a" char(13)]}), "options"; ...
%!        job("sbatch", {["--comment=" char(233)]}), "options"; ...
%!        job("timeout", 0), "options"; job("timeout", "1"), "options"; ...
%!        job("keep", []), "options"; job("rerun", true), "options"; ...
%!        {[base char(255)], 2, @curvepoint, d, P, K, U}, "folder"; ...
%!        {[base "\\x"], 2, @curvepoint, d, P, K, U}, "folder"; ...
%!        {base}, "folder"; {struct("folder", base, "rerun", true)}, "folder"};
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
