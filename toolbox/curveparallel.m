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
%   N is the number of processes, a whole number of at least 1, of which at most
%   as many start as this machine has cores (nproc) and as the work has pieces:
%   the pieces are as even as the split allows, and never more than the columns
%   of U or the rows of P. The plug-in is a handle or its name.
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
%   Before any process starts, the plug-in checks every argument here, on an
%   empty piece: whatever the one call rejects is rejected here, and nothing but
%   real, full double matrices reaches the processes, so no argument can break a
%   later call. Where the plug-in must judge the call as a whole (N = 1, one
%   column of U or one row of P, parameters or new knots given as a column or a
%   matrix, a wrong number of inputs or results, a split argument that is not a
%   real, full double matrix or has a count beyond int, an argument it rejects
%   or warns of), it is called once, here, and so gives its own result, warning
%   (once, as warning('error', ...) turns it) or error, identifier and message.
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
%   See also CURVESLURM, CURVEPOINT, CURVEDIFF, CURVEREFINE, CURVERAISE,
%   BSPLINECURVES.

% SPDX-License-Identifier: BSD-3-Clause

function varargout = curveparallel(n, plugin, varargin)
  if nargin < 2
    error('curveparallel:count', ['curveparallel: at least two inputs required (N, the ' ...
          'plug-in and its arguments), got %d'], nargin);
  end
  nout = max(nargout, 1);
  [name, pieces, at] = split_call('curveparallel', 'processes', n, cores(), plugin, nout, ...
                                  varargin);
  if numel(pieces) < 2
    [varargout{1:nout}] = feval(name, varargin{:});
    return
  end
  parts = run_pieces(name, nout, varargin, at, pieces);
  [varargout{1:nout}] = join_parts(parts, at, nout);
end

% parts(:, i): the nout results of the plug-in on piece i, computed in parallel, one
% process a piece.
function parts = run_pieces(name, nout, args, at, pieces)
  n = numel(pieces);
  parts = cell(nout, n);
  before = args(1:at - 1);
  after = args(at + 1:end);
  if exist('OCTAVE_VERSION', 'builtin')
    load_parallel(n);
    % The piece's call names the plug-in rather than holding a handle to it, and holds
    % nothing but the checked double arguments: the parallel package keeps the last
    % function it ran until exit, and there a held handle to a loaded plug-in or a held
    % object takes Octave down (octave-parallel 4.0.1).
    call = @(piece) nthargout(1:nout, @feval, name, before{:}, piece, after{:});
    results = parcellfun(n, call, pieces, 'UniformOutput', false, ...
                         'ErrorHandler', @(err, varargin) err);
    for i = 1:n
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
    parfor (i = 1:n, n)
      out = cell(nout, 1);
      [out{:}] = feval(name, before{:}, pieces{i}, after{:});  % a worker gets its piece
      parts(:, i) = out;
    end
  end
end

% The cores of this machine, the most processes worth starting.
function n = cores()
  if exist('OCTAVE_VERSION', 'builtin')
    n = nproc();
  else
    n = maxNumCompThreads();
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

% The results of F(ARGS{:}) with NOUT results (with none, ans), or the identifier and
% message of its error.
%!function out = outcome (f, nout, args)
%!  try
%!    if (nout == 0)
%!      feval (f, args{:});
%!      out = {ans};
%!    else
%!      out = cell (1, nout);
%!      [out{:}] = feval (f, args{:});
%!    endif
%!  catch err
%!    out = {err.identifier, err.message};
%!  end_try_catch
%!endfunction

% Runs the lines CODE in a new octave-cli with this session's plug-ins and toolbox on its
% path; its exit status, and what it printed.
%!function [status, output] = in_new_session (code)
%!  folders = {fileparts(which ("curvepoint")), fileparts(which ("curveparallel"))};
%!  script = [tempname() ".m"];
%!  fid = fopen (script, "w");
%!  fprintf (fid, "addpath ('%s', '%s');\n%s\n", folders{:}, code);
%!  fclose (fid);
%!  unwind_protect
%!    [status, output] = system (sprintf ("octave-cli --norc --no-history --quiet %s 2>&1", script));
%!  unwind_protect_cleanup
%!    delete (script);
%!  end_unwind_protect
%!endfunction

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

% Whatever the one call rejects is rejected here, before any process starts, with the
% one call's identifier and message, with N = 1 as with N = 2: knots, degree and new
% knots the plug-in refuses; control points given as rows, where the one call's message
% ends in its hint to pass P.' (P is 8x3); arguments no process could be sent (an object,
% a handle to a plug-in, a struct or cell holding one); counts beyond int, in the split
% argument (where pieces would be within int and fail otherwise) and in the others
% (which would change in transit).
%!test
%! big = zeros (0, 2^32 + 1);  tall = zeros (2^31, 0);
%! bad = {{@curvepoint, d, P, K(1:5), U}, {@curveraise, 0, P, K, 1}, ...
%!        {@curverefine, d, P, K, [2 1]}, {@curvepoint, d, containers.Map(), K, U}, ...
%!        {@curvepoint, @curvepoint, P, K, U}, {@curveraise, d, P, K, {2}}, ...
%!        {@curverefine, d, P, struct("K", @curvediff), [1 2]}, ...
%!        {@curvediff, d, P, {@curvediff}}, {@curvepoint, d, P, int8(K), U}, ...
%!        {@curveraise, d, tall, K, 1}, {@curverefine, d, tall, K, 1}, ...
%!        {@curvepoint, d, P, K, big}, {@curverefine, d, P, K, big}, ...
%!        {@curverefine, d, P, big, 1}, {@curvediff, tall, P, K}, ...
%!        {@curvepoint, d, P.', K, U}, {@curvediff, d, P.', K}, ...
%!        {@curverefine, d, P.', K, 0.5}, {@curveraise, d, P.', K, 1}};
%! for i = 1:numel (bad)
%!   [plugin, args] = deal (bad{i}{1}, bad{i}(2:end));
%!   try
%!     plugin (args{:});
%!     error ("row %d: the one call accepts it", i);
%!   catch expected
%!   end_try_catch
%!   for n = 1:2
%!     err = struct ("identifier", "", "message", "accepted");
%!     try
%!       curveparallel (n, plugin, args{:});
%!     catch err
%!     end_try_catch
%!     assert ({i, n, err.identifier, err.message}, {i, n, expected.identifier, expected.message});
%!   endfor
%! endfor

% None of those leaves anything behind: split calls and the package's own parcellfun work
% after them in the same session.
%!testif ; ! isempty (pkg ("list", "parallel"))
%! pkg load parallel
%! bad = {{@curvepoint, d, containers.Map(), K, U}, {@curvepoint, @curvepoint, P, K, U}, ...
%!        {@curveraise, d, P, K, {2}}, {@curverefine, d, P, struct("K", @curvediff), [1 2]}, ...
%!        {@curveraise, d, zeros(2^31, 0), K, 1}, {@curverefine, d, P, zeros(0, 2^32 + 1), 1}};
%! for i = 1:numel (bad)
%!   try
%!     curveparallel (2, bad{i}{:});
%!   end_try_catch
%!   assert (isequal (curveparallel (2, @curvepoint, d, P, K, U(1:50)), ...
%!                    curvepoint (d, P, K, U(1:50))));
%! endfor
%! assert (parcellfun (2, @(x) x + 1, {1, 2}), [2 3]);
%! parcellfun_set_nproc (0);

% Nor does it at exit: a process that has had a handle to a plug-in and an object
% rejected after a split call, and ends its processes, leaves Octave cleanly (the
% package keeps its last function until then, where a plug-in handle or an object held
% in it takes Octave down).
%!testif ; ! isempty (pkg ("list", "parallel"))
%! code = ["pkg load parallel; d = 3;", ...
%!         "P = [0 1 3 5 6 8 9 11; 0 3 4 1 2 5 0 2]; K = [0 0 0 0 0.5 1 1 2.25 3 3 3 3];", ...
%!         "R = curveparallel (2, @curvepoint, d, P, K, linspace (0, 3, 100));", ...
%!         "for bad = {@curvediff, containers.Map(), {@curvepoint}}", ...
%!         "  try, curveparallel (2, @curvepoint, d, bad{1}, K, 1:2); end_try_catch;", ...
%!         "  try, curveparallel (2, @curveraise, bad{1}, P, K, 1); end_try_catch;", ...
%!         "endfor; parcellfun_set_nproc (0);"];
%! [status, output] = in_new_session (code);
%! assert ({status, output}, {0, ""});

% A column of new knots on stacked curves is the plug-in's to judge: its warning comes
% once, here, and warning ("error", ...) turns it into the one call's error.
%!testif ; ! isempty (pkg ("list", "parallel"))
%! Pall = rand (6, 8);
%! lastwarn ("");
%! [Q, KQ] = curveparallel (2, @curverefine, d, Pall, K, [0.5; 1.5]);
%! [~, id] = lastwarn ();
%! assert (id, "curverefine:column");
%! warning ("off", "curverefine:column", "local");
%! assert (isequal ({Q, KQ}, nthargout (1:2, @curverefine, d, Pall, K, [0.5; 1.5])));
%! warning ("error", "curverefine:column", "local");
%! try
%!   curverefine (d, Pall, K, [0.5; 1.5]);
%! catch expected
%! end_try_catch
%! try
%!   curveparallel (2, @curverefine, d, Pall, K, [0.5; 1.5]);
%!   error ("accepted");
%! catch err
%!   assert ({err.identifier, err.message}, {expected.identifier, expected.message});
%! end_try_catch
%! parcellfun_set_nproc (0);

% What the plug-in warns of, it warns of once, as the one call does, with its result;
% knots beyond those the curve uses, split or not.
%!testif ; ! isempty (pkg ("list", "parallel"))
%! warning ("off", "quiet", "local");   # shown, as pkg test may have them quiet
%! warning ("on", "curvepoint:extraknots", "local");
%! warnings = @(text) regexp (text, '^warning: (?!called from).*$', "match", "lineanchors", "dotexceptnewline");
%! text = evalc ("R = curvepoint (d, P, [K 4 5], U(1:50));");
%! for n = 1:2
%!   split = evalc ("S = curveparallel (n, @curvepoint, d, P, [K 4 5], U(1:50));");
%!   assert ({n, warnings(split), S}, {n, warnings(text), R});
%! endfor
%! parcellfun_set_nproc (0);

% N beyond the cores or the work: at most nproc processes, each with a piece of
% parameters (a parcellfun of our own stands in for the package's and records the call).
%!test
%! spy = tempname ();
%! mkdir (spy);
%! fid = fopen (fullfile (spy, "parcellfun.m"), "w");
%! fputs (fid, ["function varargout = parcellfun (n, f, pieces, varargin)\n", ...
%!              "  global spied; spied = [n, numel(pieces), min(cellfun (@numel, pieces))];\n", ...
%!              "  [varargout{1:nargout}] = cellfun (f, pieces, varargin{:});\n", "end\n"]);
%! fclose (fid);
%! addpath (spy);
%! global spied
%! unwind_protect
%!   for n = {2^53, nproc() + 1}
%!     spied = [];
%!     assert (isequaln (curveparallel (n{1}, @curvepoint, d, P, K, U), curvepoint (d, P, K, U)));
%!     assert (spied(1:2) <= nproc ());
%!     assert (spied(3) >= floor (numel (U) / nproc ()));
%!   endfor
%! unwind_protect_cleanup
%!   rmpath (spy);
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (spy, "s");
%!   clear -global spied
%! end_unwind_protect

% Every plug-in's one- and two-result forms, split between two processes, by handle and
% by name, and without an output variable (nout 0: ans is the first result): the one
% call's results.
%!testif ; ! isempty (pkg ("list", "parallel"))
%! calls = {  # plug-in, its arguments, its most results
%!   @curvepoint,   {d, P, K, U(1:99)},        1
%!   "curvediff",   {d, P, K},                 2
%!   @curverefine,  {d, P, K, [0.25 1 2.9]},   2
%!   "curveraise",  {d, P, K, 2},              2
%! };
%! for i = 1:rows (calls)
%!   [plugin, args, most] = calls{i, :};
%!   for nout = 0:most
%!     assert ({i, nout, outcome("curveparallel", nout, [{2, plugin}, args])}, ...
%!             {i, nout, outcome(plugin, nout, args)});
%!   endfor
%! endfor
%! parcellfun_set_nproc (0);

% Nothing to split: the plug-in is called once, here, and gives its own result or
% error, with or without the parallel package.
%!test
%! warning ("off", "curvepoint:column", "local");
%! assert (isequal (curveparallel (1, @curvepoint, d, P, K, U(1:9)), curvepoint (d, P, K, U(1:9))));
%! assert (isequal (curveparallel (4, @curvepoint, d, P, K, U(1:2)'), curvepoint (d, P, K, U(1:2)')));
%! assert (isequal (curveparallel (4, @curvediff, d, P(1, :), K), curvediff (d, P(1, :), K)));

% Without the parallel package (a new session whose package lists are empty): N = 1, and
% N > 1 with nothing to split, run here, every plug-in with one result, two and none
% (ans), and give the one call's results and errors; N = 2 with a split to make is
% curveparallel:parallel.
%!test
%! calls = {  # N, results, plug-in, its arguments
%!   1, 1, "curvepoint",  {d, P, K, U(1:50)}
%!   1, 0, "curvepoint",  {d, P, K, U(1:50)}
%!   1, 1, "curvediff",   {d, P, K}
%!   1, 2, "curvediff",   {d, P, K}
%!   1, 0, "curverefine", {d, P, K, [0.5 1.5]}
%!   1, 2, "curverefine", {d, P, K, [0.5 1.5]}
%!   1, 1, "curveraise",  {d, P, K, 2}
%!   1, 2, "curveraise",  {d, P, K, 2}
%!   4, 1, "curvepoint",  {d, P, K, 0.5}
%!   4, 0, "curveraise",  {d, P(1, :), K, 1}
%!   1, 1, "curvediff",   {d, P.', K}
%!   2, 1, "curverefine", {d, P.', K, 0.5}
%!   2, 2, "curvepoint",  {d, P, K, U}
%!   2, 1, "curvepoint",  {d, P, K, U(1:50)}
%! };
%! data = [tempname() ".mat"];
%! save ("-binary", data, "calls");
%! code = ["pkg ('global_list', tempname ()); pkg ('local_list', tempname ());", ...
%!         "try, pkg load parallel; end_try_catch;", ...
%!         "absent = ! exist ('parcellfun');", ...
%!         "load (getenv ('CURVE_DATA'));", ...
%!         "results = cell (rows (calls), 1);", ...
%!         "for i = 1:rows (calls), try, [n, nout, name, args] = calls{i, :};", ...
%!         "  if (nout == 0), curveparallel (n, name, args{:}); out = {ans};", ...
%!         "  else, out = cell (1, nout); [out{:}] = curveparallel (n, name, args{:}); endif;", ...
%!         "catch err, out = {err.identifier, err.message}; end_try_catch;", ...
%!         "results{i} = out; endfor;", ...
%!         "save ('-binary', getenv ('CURVE_DATA'), 'absent', 'results');"];
%! setenv ("CURVE_DATA", data);
%! unwind_protect
%!   [status, output] = in_new_session (code);
%!   assert ({status, output}, {0, ""});
%!   load (data);
%! unwind_protect_cleanup
%!   unsetenv ("CURVE_DATA");
%!   delete (data);
%! end_unwind_protect
%! assert (absent);
%! for i = 1:rows (calls) - 1
%!   [n, nout, name, args] = calls{i, :};
%!   assert ({i, results{i}}, {i, outcome(name, nout, args)});
%! endfor
%! assert (results{end}, {"curveparallel:parallel", ["curveparallel: 2 processes need " ...
%!         "the parallel package (Debian package octave-parallel, then pkg load parallel); " ...
%!         "with N = 1 the plug-in runs here"]});
%!error id=curvepoint:class curveparallel (2, @curvepoint, d, P, K, single (U))

% A wrong number of inputs or results is the plug-in's to judge, split or not: its own
% count message, which has no identifier.
%!test
%! calls = {  # results, plug-in, its arguments
%!   1, @curvepoint, {}
%!   1, @curvepoint, {d, P, K}
%!   1, @curvepoint, {d, P, K, U, 1}
%!   2, @curvepoint, {d, P, K, U}
%!   1, @curvediff, {d, P}
%!   3, @curvediff, {d, P, K}
%!   1, @curverefine, {d, P, K}
%!   3, @curverefine, {d, P, K, 0.5}
%!   1, @curveraise, {d, P, K, 1, 1}
%!   3, @curveraise, {d, P, K, 1}
%! };
%! for i = 1:rows (calls)
%!   [nout, plugin, args] = calls{i, :};
%!   out = cell (1, nout);
%!   try
%!     [out{:}] = plugin (args{:});
%!   catch expected
%!   end_try_catch
%!   assert ({i, expected.identifier}, {i, ""});
%!   assert (! isempty (regexp (expected.message, "(inputs|outputs?) required")));
%!   for n = 1:2
%!     err = struct ("identifier", "accepted", "message", "");
%!     try
%!       [out{:}] = curveparallel (n, plugin, args{:});
%!     catch err
%!     end_try_catch
%!     assert ({i, n, err.identifier, err.message}, {i, n, "", expected.message});
%!   endfor
%! endfor

% Its own argument errors, identifier and message.
%!test
%! cases = {
%!   "count", "at least two inputs required (N, the plug-in and its arguments), got 1", {2}
%!   "count", "at least two inputs required (N, the plug-in and its arguments), got 0", {}
%!   "processes", "the number of processes N must be a whole number of at least 1, got 0", {0, @curvepoint, d, P, K, U}
%!   "processes", "the number of processes N must be a whole number of at least 1, got '2'", {"2", @curvepoint, d, P, K, U}
%!   "function", "the plug-in must be curvepoint, curvediff, curverefine or curveraise, as a handle or a name, got @sin", {2, @sin, 1}
%!   "function", "the plug-in must be curvepoint, curvediff, curverefine or curveraise, as a handle or a name, got 'surfacepoint'", {2, "surfacepoint", 1}
%! };
%! for i = 1:rows (cases)
%!   [kind, message, args] = cases{i, :};
%!   err = struct ("identifier", "accepted", "message", "");
%!   try
%!     curveparallel (args{:});
%!   catch err
%!   end_try_catch
%!   assert ({i, err.identifier, err.message}, {i, ["curveparallel:" kind], ["curveparallel: " message]});
%! endfor
%!test
%! for n = {2.5, -1, NaN, Inf, [2 2], [], "2", true, 2i}
%!   try
%!     curveparallel (n{1}, @curvepoint, d, P, K, U);
%!     error ("accepted");
%!   catch err
%!     assert (err.identifier, "curveparallel:processes");
%!   end_try_catch
%! endfor
%!error id=curveparallel:function curveparallel (2, @(x) curvepoint (x), 1)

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
