% TEST_BUILD_SCRIPT(OUTDIR) builds the plug-ins with build_plugins as the README tells
% MATLAB and Octave users to, from toolbox/ as the current folder, into OUTDIR, uses them
% in the same session and runs curvecheck against them. Prints one line per check and
% "build script: N passed, M failed", and returns the number failed. Written in the
% syntax both hosts share; make test runs it in Octave, and the host tests then run
% against OUTDIR:
%   octave-cli --eval "addpath('tests/host'); exit(test_build_script('/tmp/out') > 0)"

% SPDX-License-Identifier: BSD-3-Clause

function failed = test_build_script(outdir)
  if ~is_absolute(outdir)
    outdir = fullfile(pwd, outdir);
  end
  root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
  P = [0 1 3 4 5; 0 2 3 1 0];
  K = [0 0 0 1 2 3 3 3];
  expected = [0 1 2 5; 0 1.625 2.5 0];
  results = {};

  cd(fullfile(root, 'toolbox'));
  build_plugins(outdir);
  addpath(outdir);
  results(end + 1, :) = {'from toolbox/, the plug-ins built elsewhere answer', ...
    isequal(curvepoint(2, P, K, [0 0.5 1 3]), expected) ...
    && strcmp(fileparts(which('curvepoint')), outdir)};
  results(end + 1, :) = {'their help files stand beside them', ...
    ~isempty(strfind(evalc('help curverefine'), 'Insert knots'))};
  results(end + 1, :) = {'curvecheck passes against them', isempty(curvecheck())};

  % Rebuilding while the plug-ins are loaded: they are released first, and still answer.
  build_plugins(outdir);
  results(end + 1, :) = {'rebuilt while loaded, they answer at once', ...
    isequal(curvepoint(2, P, K, [0 0.5 1 3]), expected)};

  % From a copy of toolbox/ alone, without the sources beside it, the message names the
  % call that takes them from elsewhere.
  copy = tempname();
  mkdir(copy);
  copyfile(fullfile(root, 'toolbox', 'build_plugins.m'), copy);
  cd(copy);
  err = caught(@() build_plugins(fullfile(copy, 'out')));
  results(end + 1, :) = {'toolbox/ copied alone: names build_plugins(outdir, root)', ...
    strcmp(err.identifier, 'build_plugins:sources') ...
    && ~isempty(strfind(err.message, 'build_plugins(outdir, root)'))};
  cd(fullfile(root, 'toolbox'));
  remove_folder(copy);

  % A help file alone, with no plug-in beside it, says what to do.
  cd(tempdir);
  rmpath(outdir);
  stub = tempname();
  mkdir(stub);
  copyfile(fullfile(root, 'plugins', 'curvepoint', 'curvepoint.m'), stub);
  addpath(stub);
  err = caught(@() curvepoint(2, P, K, 0.5));
  results(end + 1, :) = {'without the plug-in, the help file says how to build it', ...
    strcmp(err.identifier, 'curvepoint:notbuilt') ...
    && ~isempty(strfind(err.message, 'build_plugins')) ...
    && ~isempty(strfind(err.message, 'addpath'))};
  rmpath(stub);
  remove_folder(stub);
  addpath(outdir);

  status = {'FAILED', 'ok'};
  for i = 1:size(results, 1)
    fprintf('%-56s %s\n', results{i, 1}, status{results{i, 2} + 1});
  end
  failed = sum(~[results{:, 2}]);
  fprintf('build script: %d passed, %d failed\n', size(results, 1) - failed, failed);
end

% The error that call ends on, or one with empty fields when it returns.
function err = caught(call)
  err = struct('identifier', '', 'message', '');
  try
    call();
  catch e
    err = e;
  end
end

function yes = is_absolute(path)
  yes = strncmp(path, '/', 1) || (numel(path) > 1 && path(2) == ':');
end

function remove_folder(folder)
  if exist('OCTAVE_VERSION', 'builtin')
    confirm_recursive_rmdir(false);
  end
  rmdir(folder, 's');
end
