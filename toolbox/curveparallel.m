% Run a B-spline curve plug-in in parallel processes.
%
%   R = CURVEPARALLEL(N, @curvepoint, D, P, K, U) evaluates the curve at the
%   parameters U, split into N runs of columns, in N processes at once, and
%   joins the points.
%   [Q, KQ] = CURVEPARALLEL(N, @curverefine, D, P, K, X)
%   [Q, KQ] = CURVEPARALLEL(N, @curveraise, D, P, K, T)
%   [Q, KQ] = CURVEPARALLEL(N, @curvediff, D, P, K)
%   split the rows of P instead (its coordinates: many curves of one degree over
%   the same knots, stacked as in help bsplinecurves) and stack the new control
%   points again; KQ is the knot vector they share.
%
%   N is the number of processes, a whole number of at least 1; nproc gives the
%   cores of this machine. The plug-in is a handle or its name. The pieces are
%   as even as the split allows, and never more than the columns of U or the
%   rows of P.
%
%   Octave runs the pieces with parcellfun of the parallel package (Debian
%   package octave-parallel), loaded here when it is not: each piece in a
%   process of its own, which finds the plug-ins on the path of this session.
%   The processes stay for the next call; parcellfun_set_nproc(0) ends them (do
%   so before leaving Octave: parallel 4.0.1 stops them at exit in a handler
%   that reads freed memory). MATLAB runs them with parfor on at most N workers
%   of its parallel pool (without Parallel Computing Toolbox, one after the
%   other); the plug-ins' folder must be on the workers' path.
%
%   The result is that of the one call CURVEPOINT(D, P, K, U), ..., bit for bit:
%   each parameter and each coordinate takes the same operations in the same
%   order in whichever process computes it. CURVERAISE chooses between its two
%   methods from the knots, and only otherwise from the points (help
%   curveraise): where some rows hold a NaN, an Inf or an entry beyond 2^1000,
%   the pieces without them can take the other method than the one call, and
%   their bits differ, both within the accuracy bound.
%
%   Where there is nothing to split (N = 1, one column of U or one row of P,
%   parameters given as a column or a matrix, a wrong number of inputs or
%   results, an argument that is not a real, full double matrix), the plug-in is
%   called once, here, and so gives its own result, warning or error. A piece
%   that the plug-in rejects ends the call with the plug-in's error, identifier
%   and message as the one call gives them.
%
%   Errors of its own have identifiers: curveparallel:count (fewer than two
%   inputs), curveparallel:processes (N not a whole number of at least 1),
%   curveparallel:function (not one of the four plug-ins),
%   curveparallel:parallel (Octave without the parallel package, for N > 1).
%
%   Example
%     P = [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2];
%     K = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
%     U = linspace(0, 3, 1e7);
%     R = curveparallel(nproc, @curvepoint, 3, P, K, U);  % as curvepoint(...)
%
%   See also CURVEPOINT, CURVEDIFF, CURVEREFINE, CURVERAISE, BSPLINECURVES.

% SPDX-License-Identifier: BSD-3-Clause

function varargout = curveparallel(n, plugin, varargin)
  if nargin < 2
    error('curveparallel:count', ['curveparallel: at least two inputs required (N, the ' ...
          'plug-in and its arguments), got %d'], nargin);
  end
  if ~isnumeric(n) || ~isscalar(n) || ~isreal(n) || ~(n >= 1) || n ~= fix(n) || isinf(n)
    error('curveparallel:processes', ['curveparallel: the number of processes N must be ' ...
          'a whole number of at least 1, got %s'], describe(n));
  end
  n = double(n);
  name = plugin_name(plugin);
  % Each plug-in's input count, the argument that is split (U by columns, P by rows)
  % and its most results.
  plugins = struct('curvepoint', {{4, 4, 1}}, 'curvediff', {{3, 2, 2}}, ...
                   'curverefine', {{4, 2, 2}}, 'curveraise', {{4, 2, 2}});
  if ~isfield(plugins, name)
    error('curveparallel:function', ['curveparallel: the plug-in must be curvepoint, ' ...
          'curvediff, curverefine or curveraise, as a handle or a name, got %s'], ...
          describe(plugin));
  end
  [inputs, at, most] = plugins.(name){:};
  nout = max(nargout, 1);
  pieces = {};
  if numel(varargin) == inputs && nout <= most
    pieces = split(varargin{at}, n, at == 4);
  end
  if numel(pieces) < 2
    [varargout{1:nout}] = feval(name, varargin{:});
    return
  end
  parts = run_pieces(n, name, nout, varargin, at, pieces);
  if at == 4
    varargout{1} = [parts{:}];
  else
    varargout{1} = vertcat(parts{1, :});
    varargout(2:nout) = parts(2:nout, 1);
  end
end

% The pieces of X, at most n: runs of columns of a row, or runs of rows; none where the
% plug-in alone decides what X means (not a real, full double matrix; a parameter
% column or matrix, of which only some values count).
function pieces = split(X, n, by_columns)
  pieces = {};
  if ~isa(X, 'double') || ~isreal(X) || issparse(X) || ndims(X) > 2 || ...
     (by_columns && size(X, 1) ~= 1)
    return
  end
  count = size(X, 1 + by_columns);
  ends = round(linspace(0, count, min(n, count) + 1));
  pieces = cell(1, numel(ends) - 1);
  for i = 1:numel(pieces)
    if by_columns
      pieces{i} = X(:, ends(i) + 1:ends(i + 1));
    else
      pieces{i} = X(ends(i) + 1:ends(i + 1), :);
    end
  end
end

% parts(:, i): the nout results of the plug-in on piece i, computed in parallel.
function parts = run_pieces(n, name, nout, args, at, pieces)
  parts = cell(nout, numel(pieces));
  before = args(1:at - 1);
  after = args(at + 1:end);
  if exist('OCTAVE_VERSION', 'builtin')
    load_parallel(n);
    % The piece's call names the plug-in rather than holding a handle to it: the
    % parallel package keeps the last function it ran until exit, and there a held
    % handle to a loaded plug-in takes Octave down (octave-parallel 4.0.1).
    call = @(piece) nthargout(1:nout, @feval, name, before{:}, piece, after{:});
    results = parcellfun(n, call, pieces, 'UniformOutput', false, ...
                         'ErrorHandler', @(err, varargin) err);
    for i = 1:numel(results)
      if isstruct(results{i})
        error(struct('message', results{i}.message, 'identifier', results{i}.identifier));
      end
      if nout == 1
        parts{1, i} = results{i};
      else
        parts(:, i) = results{i}(:);
      end
    end
  else
    parfor (i = 1:numel(pieces), n)
      out = cell(nout, 1);
      [out{:}] = feval(name, before{:}, pieces{i}, after{:});  % a worker gets its piece
      parts(:, i) = out;
    end
  end
end

function load_parallel(n)
  if exist('parcellfun', 'file')
    return
  end
  try
    pkg('load', 'parallel');
  catch
    error('curveparallel:parallel', ['curveparallel: %d processes need the parallel ' ...
          'package (Debian package octave-parallel, then pkg load parallel); with N = 1 ' ...
          'the plug-in runs here'], n);
  end
end

function name = plugin_name(plugin)
  name = '';
  if isa(plugin, 'function_handle')
    name = func2str(plugin);
  elseif ischar(plugin) && size(plugin, 1) == 1
    name = plugin;
  end
  if isempty(regexp(name, '^\w+$', 'once'))
    name = '';
  end
end

% A short description of a value for a message: its class, and a scalar's value.
function text = describe(x)
  if isa(x, 'function_handle')
    text = func2str(x);
    if text(1) ~= '@'
      text = ['@' text];
    end
  elseif ischar(x) && size(x, 1) <= 1
    text = ['''' x ''''];
  elseif isnumeric(x) && isscalar(x) && isreal(x)
    text = sprintf('%g', x);
  else
    shape = sprintf('%dx', size(x));
    text = sprintf('a %s %s', shape(1:end - 1), class(x));
  end
end

% Host tests: 'test curveparallel' against the built plug-ins. The split runs need the
% parallel package (pkg load parallel); they run with two local processes and end them
% afterwards (left for Octave's exit, the package's exit handler reads freed memory).

% The cubic with a double knot in 3-D, and parameters over two pieces: the knots, the
% ends, outside the range, NaN and Inf among random ones.
%!shared d, P, K, U
%! d = 3;
%! P = [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2; 0 -1 2 0 -2 1 3 0];
%! K = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
%! rand ("state", 7);
%! U = [K, 3 * rand(1, 20000), -1, 4, NaN, Inf, -Inf, 1];

% Many parameters: the pieces joined are the one call, bit for bit (NaN where it is NaN).
%!testif ; ! isempty (pkg ("list", "parallel"))
%! assert (isequaln (curveparallel (2, @curvepoint, d, P, K, U), curvepoint (d, P, K, U)));
%! assert (isequaln (curveparallel (2, "curvepoint", d, P, K, U(1:3)), curvepoint (d, P, K, U(1:3))));
%! parcellfun_set_nproc (0);

% Many curves stacked as coordinates, split between the processes across a curve:
% through curveraise, curverefine and curvediff, results and knots are the one call's,
% and each curve's rows are those of a call of its own.
%!testif ; ! isempty (pkg ("list", "parallel"))
%! rand ("state", 8);
%! C = {rand(2, 8), 100 * rand(3, 8) - 50, rand(1, 8)};
%! n = cellfun (@(c) size (c, 1), C);
%! Pall = vertcat (C{:});
%! [Q, KQ] = curveparallel (2, @curveraise, d, Pall, K, 2);
%! assert (isequal ({Q, KQ}, nthargout (1:2, @curveraise, d, Pall, K, 2)));
%! QE = mat2cell (Q, n, columns (Q));
%! for k = 1:numel (C)
%!   assert (isequal (QE{k}, curveraise (d, C{k}, K, 2)));
%! endfor
%! X = [0.25 1 1.5 2.9];
%! assert (isequal (nthargout (1:2, @curveparallel, 2, @curverefine, d, Pall, K, X), ...
%!                  nthargout (1:2, @curverefine, d, Pall, K, X)));
%! assert (isequal (nthargout (1:2, @curveparallel, 2, @curvediff, d, Pall, K), ...
%!                  nthargout (1:2, @curvediff, d, Pall, K)));
%! assert (isequal (curveparallel (2, @curvediff, d, Pall, K), curvediff (d, Pall, K)));
%! parcellfun_set_nproc (0);

% The README's lines with parcellfun, with two processes: runs of parameters, and curves
% and surfaces one call each.
%!testif ; ! isempty (pkg ("list", "parallel"))
%! pkg load parallel
%! n = 2;
%! rand ("state", 9);
%! Ps = {rand(2, 8), rand(3, 6)};  Ks = {K, [0 0 0 0 0.3 0.6 1 1 1 1]};  t = 2;
%! nets = {rand(3, 4, 3), rand(1, 4, 3)};  du = 2;  dv = 1;
%! Ku = [0 0 0 0.5 1 1 1];  Kv = [0 0 0.4 1 1];  V = [0 0.2 0.9 1];
%! parts = mat2cell(U, 1, diff(round(linspace(0, numel(U), n + 1))));   % n runs of U
%! R = parcellfun(n, @(u) curvepoint(d, P, K, u), parts, 'UniformOutput', false);
%! R = [R{:}];                                                  % isequal(R, curvepoint(d, P, K, U))
%! QE = parcellfun(n, @(P, K) curveraise(d, P, K, t), Ps, Ks, 'UniformOutput', false);
%! S = parcellfun(n, @(P) surfacepoint(du, dv, P, Ku, Kv, U(1:50), V), nets, 'UniformOutput', false);
%! assert (isequaln (R, curvepoint (d, P, K, U)));
%! assert (isequal (QE, cellfun (@(P, K) curveraise (d, P, K, t), Ps, Ks, "UniformOutput", false)));
%! assert (isequal (S, cellfun (@(P) surfacepoint (du, dv, P, Ku, Kv, U(1:50), V), nets, "UniformOutput", false)));
%! parcellfun_set_nproc (0);

% A piece the plug-in rejects ends the call with the one call's identifier and message.
%!testif ; ! isempty (pkg ("list", "parallel"))
%! for bad = {{@curvepoint, d, P, K(1:5), U}, {@curveraise, 0, P, K, 1}, ...
%!            {@curverefine, d, P, K, [2 1]}}
%!   [plugin, args] = deal (bad{1}{1}, bad{1}(2:end));
%!   try
%!     curveparallel (2, plugin, args{:});
%!     error ("%s: accepted", func2str (plugin));
%!   catch err
%!     try
%!       plugin (args{:});
%!     catch expected
%!     end_try_catch
%!     assert ({err.identifier, err.message}, {expected.identifier, expected.message});
%!   end_try_catch
%! endfor
%! parcellfun_set_nproc (0);

% Nothing to split: the plug-in is called once, here, and gives its own result or
% error, with or without the parallel package.
%!test
%! warning ("off", "curvepoint:column", "local");
%! assert (isequal (curveparallel (1, @curvepoint, d, P, K, U(1:9)), curvepoint (d, P, K, U(1:9))));
%! assert (isequal (curveparallel (4, @curvepoint, d, P, K, U(1:2)'), curvepoint (d, P, K, U(1:2)')));
%! assert (isequal (curveparallel (4, @curvediff, d, P(1, :), K), curvediff (d, P(1, :), K)));
%!error <Four inputs required> curveparallel (2, @curvepoint, d, P, K)
%!error <One output required> [R, S] = curveparallel (2, @curvepoint, d, P, K, U)
%!error id=curvepoint:class curveparallel (2, @curvepoint, d, P, K, single (U))

% Its own argument errors.
%!error <curveparallel: at least two inputs required \(N, the plug-in and its arguments\), got 1>
%! curveparallel (2)
%!error <the number of processes N must be a whole number of at least 1, got 0>
%! curveparallel (0, @curvepoint, d, P, K, U)
%!test
%! for n = {2.5, -1, NaN, Inf, [2 2], [], "2", true, 2i}
%!   try
%!     curveparallel (n{1}, @curvepoint, d, P, K, U);
%!     error ("accepted");
%!   catch err
%!     assert (err.identifier, "curveparallel:processes");
%!   end_try_catch
%! endfor
%!error <the plug-in must be curvepoint, curvediff, curverefine or curveraise, as a handle or a name, got @sin>
%! curveparallel (2, @sin, 1)
%!error id=curveparallel:function curveparallel (2, @(x) curvepoint (x), 1)
%!error id=curveparallel:function curveparallel (2, "surfacepoint", 1)

% Demo: a cubic at 2e5 parameters in four processes, each run of U drawn in its own
% colour; the joined points are those of one call.
%!demo
%! P = [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2];
%! K = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];
%! U = linspace (0, 3, 2e5);
%! n = 4;
%! R = curveparallel (n, @curvepoint, 3, P, K, U);
%! same = isequal (R, curvepoint (3, P, K, U));
%! parcellfun_set_nproc (0);                        # ends the processes
%! ends = round (linspace (0, numel (U), n + 1));   # the runs, as curveparallel splits
%! colours = [0.12 0.37 0.75; 0.8 0.25 0.12; 0.2 0.6 0.3; 0.55 0.3 0.65];
%! plot (P(1,:), P(2,:), "--o", "color", [0.5 0.5 0.5]);
%! hold on;
%! for k = 1:n
%!   run = R(:, ends(k)+1:ends(k+1));
%!   plot (run(1,:), run(2,:), "-", "color", colours(k,:), "linewidth", 3);
%!   middle = run(:, round (end / 2));
%!   text (middle(1), middle(2) - 0.6, sprintf ("%d", k), "color", colours(k,:), ...
%!         "horizontalalignment", "center", "fontweight", "bold");
%! endfor
%! hold off;
%! axis equal;
%! axis ([-0.8 11.8 -0.8 5.6]);
%! grid on;
%! xlabel ("x");
%! ylabel ("y");
%! title (sprintf ("curveparallel: processes 1 to 4, the same as one call: %s", ...
%!                 {"no", "yes"}{same + 1}));
