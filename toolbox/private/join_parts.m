% varargout = join_parts(parts, at, nout): the nout results of a split call from those of
% its pieces, parts(:, i) the results of piece i. Points of runs of parameters
% (at = 4) are joined side by side; control points of runs of rows are stacked,
% and the other results (the knots, the same for every piece) are those of the
% first piece.

% SPDX-License-Identifier: BSD-3-Clause

function varargout = join_parts(parts, at, nout)
  if at == 4
    varargout{1} = [parts{1, :}];
  else
    varargout{1} = vertcat(parts{1, :});
    varargout(2:nout) = parts(2:nout, 1);
  end
end
