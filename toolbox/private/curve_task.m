% curve_task: one task of a curveslurm job, which curveslurm copies into the job's
% folder and job.sh runs there: the plug-in on the piece numbered SLURM_ARRAY_TASK_ID,
% with the job's other arguments. It runs only what job.mat names among the four
% plug-ins, in the host that wrote the job, on a piece of this job (its token), and
% leaves its results, or the error that ended it, in result_<task>.mat, written whole
% (under another name, read back, then renamed). Exits with status 1 when it failed.

% SPDX-License-Identifier: BSD-3-Clause

function curve_task()
  if exist('OCTAVE_VERSION', 'builtin')
    % A task that the scheduler stops leaves no copy of its workspace behind.
    crash_dumps_octave_core(false);
    sigterm_dumps_octave_core(false);
    sighup_dumps_octave_core(false);
  end
  task = str2double(getenv('SLURM_ARRAY_TASK_ID'));
  result = struct('token', '', 'task', task, 'out', {{}}, 'failure', []);
  try
    job = load('job.mat');
    result.token = job.token;
    result.out = run_piece(job, task);
  catch err
    result.failure = failure_of(err, task);
  end
  result = save_result(result, task);
  if ~isempty(result.failure)
    fprintf(2, '%s\n', result.failure.message);
    exit(1);
  end
end

% The results of the job's plug-in on the task's piece, once the job and the piece are
% checked to be this job's.
function out = run_piece(job, task)
  where = place(task);
  if ~strcmp(job.host, host_version())
    error('curveslurm:version', ['%s runs %s, but the job was written in %s, for which ' ...
          'its plug-ins were built: the nodes need the same version'], where, ...
          host_version(), job.host);
  end
  if ~ischar(job.plugin) || ...
     ~any(strcmp(job.plugin, {'curvepoint', 'curvediff', 'curverefine', 'curveraise'}))
    error('curveslurm:job', '%s: job.mat names no plug-in of the four', where);
  end
  if ~(task >= 1 && task <= job.tasks && task == fix(task))
    error('curveslurm:job', '%s: the job in job.mat has no such task', where);
  end
  piece = load(sprintf('piece_%d.mat', task));
  if ~isequal(piece.token, job.token) || ~isequal(piece.task, task)
    error('curveslurm:job', '%s: piece_%d.mat is not a piece of the job in job.mat', ...
          where, task);
  end
  if ~exist(job.file, 'file')
    error('curveslurm:plugin', ['%s finds no %s: the folder of the plug-ins must be on a ' ...
          'file system that the nodes share'], where, job.file);
  end
  addpath(fileparts(job.file));
  out = cell(1, job.most);
  [out{:}] = feval(job.plugin, job.before{:}, piece.piece, job.after{:});
end

% The error that ended the task, as the reader raises it: the plug-in's own (its
% identifier and message), the task's checks', or any other named for what it is.
function failure = failure_of(err, task)
  id = err.identifier;
  plugins = '^(curvepoint|curvediff|curverefine|curveraise|curveslurm):';
  if ~isempty(regexp(id, plugins, 'once'))
    failure = struct('identifier', id, 'message', err.message);
    return
  end
  if strcmp(id, 'Octave:bad-alloc') || ...
     ~isempty(regexp(err.message, 'out of memory|failed to allocate|Out of memory', 'once'))
    id = 'curveslurm:memory';
    text = '%s ran out of memory (%s): ask for more (sbatch''s --mem) or give more tasks';
  else
    id = 'curveslurm:task';
    text = '%s failed: %s';
  end
  failure = struct('identifier', id, 'message', sprintf(text, place(task), err.message));
end

% Saves the result whole; where it does not fit (a full file system), a small one that
% says so, and where not even that fits, nothing (the reader then names the task's log).
function result = save_result(result, task)
  file = sprintf('result_%d.mat', task);
  try
    save_whole(file, result);
  catch err
    result.out = {};
    result.failure = struct('identifier', 'curveslurm:folder', 'message', ...
                            sprintf('%s could not write its result: %s', place(task), ...
                                    err.message));
    try
      save_whole(file, result);
    catch
    end
  end
end

% Saves the fields of data in file: under another name, read back and compared, then
% renamed, so that the file is there whole or not at all.
function save_whole(file, data)
  part = [file '.part'];
  whole = false;
  try
    if exist('OCTAVE_VERSION', 'builtin')
      save(part, '-struct', 'data', '-binary');
    else
      save(part, '-struct', 'data', '-v7.3');
    end
    whole = isequaln(load(part), data);
  catch
  end
  if whole && exist('OCTAVE_VERSION', 'builtin')
    whole = rename(part, file) == 0;
  elseif whole
    whole = movefile(part, file);
  end
  if ~whole
    if exist(part, 'file')
      delete(part);
    end
    error('curveslurm:folder', '%s was not written whole (is its file system full?)', file);
  end
end

% The task and its node, for messages.
function text = place(task)
  text = sprintf('curveslurm: task %d on node %s', task, getenv('SLURMD_NODENAME'));
end

function text = host_version()
  if exist('OCTAVE_VERSION', 'builtin')
    text = ['Octave ' OCTAVE_VERSION];
  else
    text = ['MATLAB ' version];
  end
end
