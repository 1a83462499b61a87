% Check a build of the B-spline plug-ins on their examples.
%
%   CURVECHECK first checks that every function is reachable: the four
%   plug-ins (curvepoint, curvediff, curverefine, curveraise) compiled, every
%   function that Contents.m beside this file lists (help Contents) on the
%   path, and the private helpers of curveparallel and curveslurm beside them;
%   where one is not, it names it. It then calls the plug-ins on the examples
%   of their help and compares the results bit for bit with the documented
%   ones, one of them on data where a compiler that fuses multiplies and adds
%   gives other bits, and gives each plug-in input it must reject and compares
%   the error's identifier and text. It prints one line per check, ok or
%   FAILED, with what failed below it, and a closing line "N passed, M
%   failed". Run it after building, in MATLAB or in Octave:
%
%     build_plugins(outdir)      % from the toolbox/ folder of the source tree
%     addpath(outdir)
%     curvecheck
%
%   FAILURES = CURVECHECK returns the names of the failed checks, a cell array
%   that is empty when every check passed.
%
%   See also CURVEPOINT, CURVEDIFF, CURVEREFINE, CURVERAISE.

% SPDX-License-Identifier: BSD-3-Clause

function failures = curvecheck()
  checks = [example_checks(); rejection_checks()];
  width = max(cellfun(@numel, checks(:, 1)));  % the statuses in one column
  failed = {};
  for i = 1:size(checks, 1)
    try
      ok = checks{i, 2}();
      why = '';
    catch err
      ok = false;
      why = err.message;
    end
    status = 'ok';
    if ~ok
      status = 'FAILED';
      failed{end + 1} = checks{i, 1}; %#ok<AGROW>
    end
    fprintf('%-*s %s\n', width, checks{i, 1}, status);
    if ~isempty(why)
      fprintf('  %s\n', why);
    end
  end
  fprintf('%d passed, %d failed\n', size(checks, 1) - numel(failed), numel(failed));
  if nargout > 0
    failures = failed;
  end
end

% The examples of the help texts and the README, with their results exactly.
function checks = example_checks()
  P = [0 1 3 4 5; 0 2 3 1 0];
  K = [0 0 0 1 2 3 3 3];
  C = [0 1 2 3 4; 0 2 3 1 0];
  KC = [0 0 0 0 0.5 1 1 1 1];
  checks = {
    'the four plug-ins on the path are compiled', @() compiled()
    'every function of help Contents is on the path', @() reachable()
    'curvepoint: the example, bit for bit', ...
      @() same_bits({curvepoint(2, P, K, [0 0.5 1 3])}, {[0 1 2 5; 0 1.625 2.5 0]})
    'curvediff: the example, bit for bit', ...
      @() same_bits(two(@curvediff, 2, [0 1 2; 0 2 0], [0 0 0 1 1 1]), ...
                    {[2 2; 4 -4], [0 0 1 1]})
    'curverefine: the example, bit for bit', ...
      @() same_bits(two(@curverefine, 3, C, KC, [0.5 0.5 0.5]), ...
                    {[0 1 1.5 2 2 2.5 3 4; 0 2 2.5 2.25 2.25 2 1 0], ...
                     [0 0 0 0 0.5 0.5 0.5 0.5 1 1 1 1]})
    'curveraise: the example, bit for bit', ...
      @() same_bits(two(@curveraise, 3, C, KC, 1), ...
                    {[0 0.75 1.25 2 2.75 3.25 4; 0 1.5 2.25 2.625 1.5 0.75 0], ...
                     [0 0 0 0 0 0.5 0.5 1 1 1 1 1]})
    'curvepoint: no fused multiply-adds (decimal data)', @() unfused()
  };
end

% Rejected input: the identifier, and err.message as the help quotes it (Octave puts
% the plug-in's name before it).
function checks = rejection_checks()
  P = [0 1 3 4 5; 0 2 3 1 0];
  C = [0 1 2 3 4; 0 2 3 1 0];
  KC = [0 0 0 0 0.5 1 1 1 1];
  checks = {
    'curvepoint: too few knots is curvepoint:knots', ...
      @() rejects(@() curvepoint(2, P, [0 0 0 1 2 3], 0.5), 'curvepoint', 'knots', ...
                  'knot vector needs at least 8 values for 5 control points of degree 2, got 6')
    'curvediff: a wrong knot count is curvediff:knots', ...
      @() rejects(@() curvediff(2, [0 1 2; 0 2 0], [0 0 1 1]), 'curvediff', 'knots', ...
                  'knot vector needs exactly 6 values for 3 control points of degree 2, got 4')
    'curverefine: a new knot out of range is curverefine:newknots', ...
      @() rejects(@() curverefine(3, C, KC, 1.5), 'curverefine', 'newknots', ...
                  'new knots must lie within the parameter range [0, 1], but new knot 1 is 1.5')
    'curveraise: a negative increment is curveraise:increment', ...
      @() rejects(@() curveraise(3, C, KC, -1), 'curveraise', 'increment', ...
                  'increment must be at least 0, got -1')
    'curvepoint: a text argument is curvepoint:class', ...
      @() rejects(@() curvepoint(2, P, 'abcdefgh', 0.5), 'curvepoint', 'class', ...
                  'knot vector must be a real, full double matrix, got char')
    'curvepoint: three arguments get the count message', @() count_message()
  };
end

% Fails naming each plug-in that is not found compiled, and what is found instead.
function ok = compiled()
  names = {'curvepoint', 'curvediff', 'curverefine', 'curveraise'};
  missing = {};
  for i = 1:numel(names)
    if exist(names{i}) ~= 3 %#ok<EXIST>
      found = which(names{i});
      if isempty(found)
        found = 'nothing';
      end
      missing{end + 1} = sprintf('%s (found: %s)', names{i}, found); %#ok<AGROW>
    end
  end
  ok = not_found('not compiled', missing);
end

% Fails naming each function that Contents.m beside this file lists and the path does
% not reach, and each private helper of curveparallel and curveslurm missing beside them.
function ok = reachable()
  here = fileparts(mfilename('fullpath'));
  contents = fullfile(here, 'Contents.m');
  missing = {};
  names = {};
  if exist(contents, 'file')
    listed = regexp(fileread(contents), '^%   (\w+) +- ', 'tokens', 'lineanchors');
    names = cellfun(@(t) t{1}, listed, 'UniformOutput', false);
  else
    missing{end + 1} = contents;
  end
  for i = 1:numel(names)
    if ~any(exist(names{i}) == [2 3]) %#ok<EXIST>
      missing{end + 1} = names{i}; %#ok<AGROW>
    end
  end
  helpers = {'split_call', 'join_parts', 'curve_task'};  % what curveparallel and curveslurm call
  folders = unique(cellfun(@(f) fileparts(which(f)), ...
                           intersect(names, {'curveparallel', 'curveslurm'}), ...
                           'UniformOutput', false));
  folders = folders(:)';
  for f = folders(~cellfun(@isempty, folders))
    for h = helpers
      if ~exist(fullfile(f{1}, 'private', [h{1} '.m']), 'file')
        missing{end + 1} = fullfile(f{1}, 'private', [h{1} '.m']); %#ok<AGROW>
      end
    end
  end
  ok = not_found('not found', missing);
end

% True when nothing is missing; otherwise an error that names each.
function ok = not_found(what, missing)
  if ~isempty(missing)
    error('curvecheck:missing', '%s: %s', what, strjoin(missing, ', '));
  end
  ok = true;
end

% Both results of a two-result call, in a cell.
function out = two(f, varargin)
  [a, b] = f(varargin{:});
  out = {a, b};
end

% Every result has the expected size and the expected bits (0 and -0 differ).
function ok = same_bits(results, expected)
  ok = numel(results) == numel(expected);
  for i = 1:numel(expected)
    ok = ok && isa(results{i}, 'double') && isequal(size(results{i}), size(expected{i})) ...
         && isequal(typecast(results{i}(:), 'uint64'), typecast(expected{i}(:), 'uint64'));
  end
end

% Points of a planar cubic with decimal data in all three spans: a build that fuses
% the basis recurrence or the sum of the points into multiply-adds changes 6 of these
% 8 coordinates. The expected bits were worked out one operation at a time.
function ok = unfused()
  P = [-2.1 0.3 -0.9 1.1 -0.5 1.5; 4.1 -1.9 4.5 -0.9 5.5 4.4];
  K = [0 0 0 0 0.3 0.7 1 1 1 1];
  bits = {'bfd0c042df9bb097', '3fd527ea442099d2', 'bfcab143cd2489b9', ...
          '4000755519fc4073', '3fd4d0bedb5c9841', '3ff8805b603b8b4c', ...
          '3fbc14e5e0a72f08', '400f0e35eaaf1ff8'};
  expected = reshape(hex2num(char(bits)), 2, 4);
  ok = same_bits({curvepoint(3, P, K, [0.15 0.37 0.62 0.85])}, {expected});
end

% The call fails with identifier <fn>:<kind> and err.message the text (MATLAB) or
% "<fn>: " and the text (Octave).
function ok = rejects(call, fn, kind, text)
  try
    call();
    ok = false;
  catch err
    ok = strcmp(err.identifier, [fn ':' kind]) ...
         && (strcmp(err.message, text) || strcmp(err.message, [fn ': ' text]));
  end
end

% A count message has no identifier, and its text as the help quotes it.
function ok = count_message()
  try
    curvepoint(1, 2, 3);
    ok = false;
  catch err
    ok = isempty(err.identifier) && ~isempty(strfind(err.message, 'Four inputs required'));
  end
end

% Host tests: 'test curvecheck' against the built plug-ins.

% The lines curvecheck prints (its output captured), and what it returns.
%!function [lines, failures] = run_curvecheck ()
%!  failures = {"not set"};
%!  text = evalc ("failures = curvecheck ();");
%!  lines = strsplit (strtrim (text), "\n");
%!endfunction

% Writes FOLDER/NAME.m, a stand-in for the plug-in NAME that calls a copy of it named
% real_NAME (Octave names a plug-in after its file), gives its results and errors as the
% plug-in's own, and then runs FAULT on its results.
%!function stand_in (folder, name, fault)
%!  plugin = which (name);
%!  copyfile (plugin, fullfile (folder, ["real_" name "." mexext()]));
%!  fid = fopen (fullfile (folder, [name ".m"]), "w");
%!  fprintf (fid, ["function varargout = %s (varargin)\n", ...
%!                 "  try\n    [varargout{1:max (nargout, 1)}] = real_%s (varargin{:});\n", ...
%!                 "  catch err\n    error (struct (\"identifier\", err.identifier, ", ...
%!                 "\"message\", strrep (err.message, \"real_\", \"\")));\n  end_try_catch\n", ...
%!                 "  %s\nend\n"], name, name, fault);
%!  fclose (fid);
%!endfunction

% Against the build: a line per check, its status in one column, ok; the closing count;
% nothing returned as failed.
%!test
%! [lines, failures] = run_curvecheck ();
%! assert (failures, {});
%! assert (regexp (lines{end}, '^(\d+) passed, 0 failed$', "tokens"){1}{1}, sprintf ("%d", numel (lines) - 1));
%! checks = lines(1:end-1);
%! assert (all (cellfun (@(l) ! isempty (regexp (l, '^\S.* ok$')), checks)));
%! assert (numel (unique (cellfun (@numel, checks))), 1);

% Plug-ins that are not the documented ones: curvepoint giving -0 for 0 (the same values,
% other bits), curveraise's errors with another identifier, each an m-file stand-in on
% the path before the build. Exactly their checks fail, each line says FAILED, the count
% says how many, and the names come back.
%!test
%! folder = tempname ();
%! mkdir (folder);
%! stand_in (folder, "curvepoint", "varargout{1}(varargout{1} == 0) = -0;");
%! stand_in (folder, "curveraise", "");
%! code = fileread (fullfile (folder, "curveraise.m"));
%! fid = fopen (fullfile (folder, "curveraise.m"), "w");
%! fputs (fid, strrep (code, "\"identifier\", err.identifier", "\"identifier\", \"curveraise:count\""));
%! fclose (fid);
%! addpath (folder);
%! unwind_protect
%!   [lines, failures] = run_curvecheck ();
%! unwind_protect_cleanup
%!   rmpath (folder);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (folder, "s");
%! end_unwind_protect
%! expected = {"the four plug-ins on the path are compiled", ...
%!             "curvepoint: the example, bit for bit", ...
%!             "curveraise: a negative increment is curveraise:increment"};
%! assert (failures, expected);
%! checks = lines(cellfun (@(l) ! isempty (regexp (l, ' (ok|FAILED)$')), lines));
%! failed = checks(cellfun (@(l) ! isempty (regexp (l, ' FAILED$')), checks));
%! assert (regexprep (failed, '\s+FAILED$', ""), expected);
%! assert (lines{end}, sprintf ("%d passed, 3 failed", numel (checks) - 3));
%! assert (any (strcmp (lines, sprintf ("  not compiled: curvepoint (found: %s), curveraise (found: %s)", ...
%!                                      fullfile (folder, "curvepoint.m"), fullfile (folder, "curveraise.m")))));
