% TEST_BUILD_SCRIPT(OUTDIR) builds the plug-ins with build_plugins as the README tells
% MATLAB and Octave users to, from toolbox/ as the current folder, into OUTDIR, uses them
% in the same session and runs curvecheck against them; checks that OUTDIR is a whole
% toolbox folder (everything a user calls, nothing of the tests), which a new session
% uses from another folder with addpath(OUTDIR) alone (whole_folder_session.m), and that
% curvecheck names what a folder lacks. Prints one line per check and "build script: N
% passed, M failed", and returns the number failed. Written in the syntax both hosts
% share; make test runs it in Octave, and the host tests then run against OUTDIR:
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
  results(end + 1, :) = {'the folder holds what a user calls and no more', ...
    isequal(unique(listing(outdir)), whole_folder(root))};

  % A new session, from another folder, with the folder alone added to the path.
  lines = new_session(outdir, root);
  for i = 1:size(lines, 1)
    results(end + 1, :) = {['new session: ' lines{i, 2}], strcmp(lines{i, 1}, 'ok')}; %#ok<AGROW>
  end
  results(end + 1, :) = {'new session: it ran its checks', size(lines, 1) >= 8};

  % A copy without surfacepoint and a private helper: curvecheck names both.
  partial = tempname();
  copyfile(outdir, partial);
  delete(fullfile(partial, 'surfacepoint.m'));
  delete(fullfile(partial, 'private', 'join_parts.m'));
  [lines, output] = new_session(partial, root);
  named = ['not found: surfacepoint, ' fullfile(partial, 'private', 'join_parts.m')];
  results(end + 1, :) = {'a folder without two files: curvecheck names them', ...
    any(strcmp(lines(:, 2), 'curvecheck passes') & strcmp(lines(:, 1), 'FAILED')) ...
    && ~isempty(strfind(output, named))};
  remove_folder(partial);

  % Rebuilding while the plug-ins are loaded, from another folder, by the folder's own
  % build_plugins with the tree as ROOT: they are released first, and still answer. It
  % prints the compiler and its flags first, and how to check the build last.
  cd(tempdir);
  text = evalc('build_plugins(outdir, root)');
  printed = strsplit(strtrim(text), sprintf('\n'));
  check_line = sprintf('check them: addpath(''%s''), then curvecheck', outdir);
  results(end + 1, :) = {'rebuilt while loaded, from elsewhere, they answer at once', ...
    isequal(curvepoint(2, P, K, [0 0.5 1 3]), expected) ...
    && strcmp(fileparts(which('build_plugins')), outdir)};
  results(end + 1, :) = {'it prints the compiler and flags first, the check last', ...
    ~isempty(regexp(printed{1}, '^compiler: .* \+= .*(-ffp-contract=off|/fp:strict)', 'once')) ...
    && strncmp(printed{end}, check_line, numel(check_line))};
  cd(fullfile(root, 'toolbox'));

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

  % Without an argument, into toolbox/ itself, of a copy of the tree: the plug-ins beside
  % the functions already there, which answer from that folder as the current one.
  tree = tempname();
  mkdir(tree);
  for part = {'kernel', 'host', 'plugins', 'toolbox'}
    copyfile(fullfile(root, part{1}), fullfile(tree, part{1}));
  end
  cd(fullfile(tree, 'toolbox'));
  clear('build_plugins');  % Octave keeps a function it has run from the path before the folder's
  evalc('build_plugins()');
  results(end + 1, :) = {'no argument: into the tree''s toolbox/, answering there', ...
    isequal(unique(listing(pwd)), whole_folder(tree)) ...
    && isequal(curvepoint(2, P, K, [0 0.5 1 3]), expected) ...
    && strcmp(fileparts(which('curvepoint')), pwd)};
  cd(fullfile(root, 'toolbox'));
  clear('curvepoint', 'curvediff', 'curverefine', 'curveraise');
  remove_folder(tree);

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
  width = max(cellfun(@numel, results(:, 1)));
  for i = 1:size(results, 1)
    fprintf('%-*s %s\n', width, results{i, 1}, status{results{i, 2} + 1});
  end
  failed = sum(~[results{:, 2}]);
  fprintf('build script: %d passed, %d failed\n', size(results, 1) - failed, failed);
end

% The names in folder, and in its private/ folder as private/NAME.
function names = listing(folder)
  entries = dir(folder);
  names = {entries(~strncmp({entries.name}, '.', 1)).name};
  helpers = dir(fullfile(folder, 'private', '*.m'));
  names = [names, strcat('private/', {helpers.name})];
end

% What build_plugins leaves in a folder from the tree root, sorted: each plug-in and its
% help file, the functions of toolbox/ and their private helpers, and the compiler flags.
function names = whole_folder(root)
  plugins = dir(fullfile(root, 'plugins'));
  plugins = {plugins([plugins.isdir] & ~strncmp({plugins.name}, '.', 1)).name};
  toolbox = listing(fullfile(root, 'toolbox'));
  names = unique([strcat(plugins, ['.' mexext]), strcat(plugins, '.m'), ...
           toolbox(~cellfun(@isempty, regexp(toolbox, '\.m$|^private|^plugin_flags\.mk$')))]);
end

% Runs whole_folder_session in a new host process with folder; its lines as a cell of
% {status, name} rows, and all it printed.
function [lines, output] = new_session(folder, root)
  elsewhere = tempname();
  mkdir(elsewhere);
  setenv('CURVE_FOLDER', folder);
  setenv('CURVE_ELSEWHERE', elsewhere);
  script = fullfile(root, 'tests', 'host', 'whole_folder_session.m');
  if exist('OCTAVE_VERSION', 'builtin')
    command = sprintf('octave-cli --norc --no-history --quiet "%s" 2>&1', script);
  else
    command = sprintf('"%s" -batch "run(''%s'')" 2>&1', fullfile(matlabroot, 'bin', 'matlab'), ...
                      script);
  end
  [~, output] = system(command);
  remove_folder(elsewhere);
  found = regexp(output, '^(ok|FAILED): ([^\r\n]*)', 'tokens', 'lineanchors');
  lines = reshape([found{:}], 2, []).';
  if isempty(lines)
    lines = cell(0, 2);
    fprintf('%s\n', output);
  end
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
