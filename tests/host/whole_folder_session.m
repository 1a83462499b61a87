% whole_folder_session: what a new session sees of a folder that build_plugins wrote.
% test_build_script runs it in a new host process, with the folder in the environment
% variable CURVE_FOLDER and an empty folder in CURVE_ELSEWHERE: it goes to the empty
% folder, adds the written one alone to the path and calls what a user calls there.
% Prints what curvecheck printed, then one line per check, "ok: NAME" or "FAILED: NAME".
% Written in the syntax both hosts share.

% SPDX-License-Identifier: BSD-3-Clause

folder = getenv('CURVE_FOLDER');
cd(getenv('CURVE_ELSEWHERE'));
addpath(folder);
P = [0 1 3 4 5; 0 2 3 1 0];
K = [0 0 0 1 2 3 3 3];
checks = {};

names = {'curvepoint', 'curvediff', 'curverefine', 'curveraise', 'Contents', ...
         'surfacepoint', 'curveparallel', 'curveslurm', 'curvecheck', 'curvedemo', ...
         'bsplinecurves', 'build_plugins', 'plugin_flags'};
found = cellfun(@(n) fileparts(which(n)), names, 'UniformOutput', false);
checks(end + 1, :) = {'each function is found in the folder', all(strcmp(found, folder))};

failures = {'not run'};
try
  text = evalc('failures = curvecheck();');
catch err
  text = err.message;
end
fprintf('%s\n', text);
checks(end + 1, :) = {'curvecheck passes', isempty(failures)};

ok = false;
try
  S = surfacepoint(2, 1, reshape([0 0 0  1 0 1  2 0 0  0 1 1  1 1 2  2 1 1], 3, 3, 2), ...
                   [0 0 0 1 1 1], [0 0 1 1], [0 0.5 1], [0 1]);
  ok = isequal(S(:, 2, 1), [1; 0; 0.5]) && isequal(S(:, 2, 2), [1; 1; 1.5]);
catch
end
checks(end + 1, :) = {'surfacepoint gives its example', ok};

ok = false;
try
  ok = isequal(curveparallel(1, @curvepoint, 2, P, K, [0 0.5 1 3]), ...
               curvepoint(2, P, K, [0 0.5 1 3]));
catch
end
checks(end + 1, :) = {'curveparallel with N = 1 is the one call', ok};

% Both callers of the private helpers: a wrong input count is the plug-in's message.
messages = {'', ''};
try
  curveparallel(2, @curvepoint, 2, P, K);
catch err
  messages{1} = err.message;
end
try
  curveslurm(fullfile(getenv('CURVE_ELSEWHERE'), 'job'), 2, @curvepoint, 2, P, K);
catch err
  messages{2} = err.message;
end
checks(end + 1, :) = {'curveparallel and curveslurm reach their private helpers', ...
                      all(~cellfun(@isempty, strfind(messages, 'Four inputs required')))};

ok = false;
try
  text = evalc('help Contents');
  ok = ~isempty(strfind(text, 'B-spline curve plug-ins')) && ...
       all(cellfun(@(n) ~isempty(strfind(text, n)), {'curvepoint', 'surfacepoint', 'curvecheck'}));
catch
end
checks(end + 1, :) = {'help Contents lists the functions', ok};

ok = false;
try
  ok = ~isempty(strfind(evalc('help curverefine'), 'Insert knots'));
catch
end
checks(end + 1, :) = {'help curverefine answers', ok};

ok = false;
try
  [name, flags] = plugin_flags('g++');
  ok = strcmp(name, 'CXXFLAGS') && ~isempty(strfind(flags, '-ffp-contract=off'));
catch
end
checks(end + 1, :) = {'plugin_flags reads its flags in the folder', ok};

status = {'FAILED', 'ok'};
for i = 1:size(checks, 1)
  fprintf('%s: %s\n', status{checks{i, 2} + 1}, checks{i, 1});
end
