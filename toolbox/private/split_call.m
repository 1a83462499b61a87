% [name, pieces, at, most] = split_call(caller, what, n, limit, plugin, nout, args):
% the call plugin(args{:}) with nout results, split for CALLER (curveparallel,
% curveslurm) into at most min(n, limit) pieces of the argument args{at}: U by
% runs of columns for curvepoint, P by runs of rows for the other three (curves
% stacked as coordinates).
%
% Checks first that n is a whole number of at least 1 (error CALLER:WHAT, WHAT
% naming what n counts) and that the plug-in is one of the four, as a handle or
% a name (error CALLER:function). Then the plug-in checks every argument here,
% on an empty piece of args{at}, before anything leaves this process: what
% passes is real, full double matrices with counts within int, which any
% process or file carries unchanged.
%
% pieces is {} where the plug-in must judge the call as a whole, and the caller
% makes the one call itself: a wrong number of inputs or results (its count
% message), a split argument that is not a real, full double matrix of two
% dimensions and counts within int (its rejection), parameters or new knots
% given as a column or a matrix (the plug-in warns, and uses only some of them),
% and every call the plug-in rejects or warns of on the empty piece: the one
% call's error or warning is then its own, once, identifier and message, with
% what it says of the whole argument (the hint that P, 5x2, may hold its points
% as rows), which the piece cannot.
% Otherwise at least one piece, as even as the split allows: one piece of no
% columns or rows where args{at} has none. most is the most results the plug-in
% gives.

% SPDX-License-Identifier: BSD-3-Clause

function [name, pieces, at, most] = split_call(caller, what, n, limit, plugin, nout, args)
  if ~isnumeric(n) || ~isscalar(n) || ~isreal(n) || ~(n >= 1) || n ~= fix(n) || isinf(n)
    error([caller ':' what], ['%s: the number of %s N must be a whole number of at ' ...
          'least 1, got %s'], caller, what, describe(n));
  end
  name = plugin_name(plugin);
  % Each plug-in's input count, the argument that is split (U by columns, P by rows)
  % and its most results.
  plugins = struct('curvepoint', {{4, 4, 1}}, 'curvediff', {{3, 2, 2}}, ...
                   'curverefine', {{4, 2, 2}}, 'curveraise', {{4, 2, 2}});
  if ~isfield(plugins, name)
    error([caller ':function'], ['%s: the plug-in must be curvepoint, curvediff, ' ...
          'curverefine or curveraise, as a handle or a name, got %s'], caller, ...
          describe(plugin));
  end
  entry = plugins.(name);
  [inputs, at, most] = entry{:};
  pieces = {};
  if numel(args) ~= inputs || nout > most || ~splittable(name, args, at)
    return
  end
  by_columns = at == 4;
  probe = args;
  if by_columns
    probe{at} = args{at}(:, []);
  else
    probe{at} = args{at}([], :);
  end
  if ~accepted(name, probe, nout)
    return  % the caller's one call gives the error, or the warning once
  end
  pieces = split(args{at}, min(double(n), limit), by_columns);
end

% Whether the plug-in takes the call on the empty piece, its own checks, without an error
% and without a warning; a warning it gives is kept from the screen (the one call gives
% it), and lastwarn is left as it was where there is none.
function ok = accepted(name, probe, nout)
  [message, id] = lastwarn();
  lastwarn('');
  out = cell(1, nout); %#ok<NASGU> (filled by the call below)
  try
    evalc('[out{:}] = feval(name, probe{:});');
  catch
    ok = false;
    return
  end
  ok = isempty(lastwarn());
  if ok
    lastwarn(message, id);
  end
end

% Whether the plug-in reads args{at} and every other row argument as given: the split
% argument a real, full double matrix of counts within int (a parameter row for
% curvepoint), and curverefine's new knots a row or empty.
function ok = splittable(name, args, at)
  X = args{at};
  ok = isa(X, 'double') && isreal(X) && ~issparse(X) && ndims(X) == 2 && ...
       all(size(X) <= 2147483647) && (at ~= 4 || size(X, 1) == 1);
  if ok && strcmp(name, 'curverefine')
    ok = size(args{4}, 1) <= 1 || isempty(args{4});
  end
end

% At most n runs of the columns (or rows) of X, as even as the split allows, and at least
% one.
function pieces = split(X, n, by_columns)
  count = size(X, 1 + by_columns);
  ends = round(linspace(0, count, max(1, min(n, count)) + 1));
  pieces = cell(1, numel(ends) - 1);
  for i = 1:numel(pieces)
    if by_columns
      pieces{i} = X(:, ends(i) + 1:ends(i + 1));
    else
      pieces{i} = X(ends(i) + 1:ends(i + 1), :);
    end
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
